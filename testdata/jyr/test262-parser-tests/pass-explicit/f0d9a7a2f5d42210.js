let + (1);
