arguments => (1);
