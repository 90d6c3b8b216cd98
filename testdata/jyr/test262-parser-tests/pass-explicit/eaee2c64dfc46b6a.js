let xǕ, x󠇕;
