for (const a of b) c(a);
