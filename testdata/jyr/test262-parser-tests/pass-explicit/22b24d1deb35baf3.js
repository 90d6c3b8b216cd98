a => a;
