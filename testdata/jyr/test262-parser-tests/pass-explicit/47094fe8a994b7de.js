var a = (1);
