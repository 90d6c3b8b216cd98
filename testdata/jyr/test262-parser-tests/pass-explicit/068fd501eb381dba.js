a => b;
