let a, x󠇕;
