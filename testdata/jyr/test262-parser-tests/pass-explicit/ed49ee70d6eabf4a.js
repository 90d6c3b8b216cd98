arguments = (1);
