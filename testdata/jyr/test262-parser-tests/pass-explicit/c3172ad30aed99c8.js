const [a] = (b);
