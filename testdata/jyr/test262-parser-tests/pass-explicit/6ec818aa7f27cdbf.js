const a = (1);
