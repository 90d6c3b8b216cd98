var eval = (1), arguments = (2);
