let a = (1);
