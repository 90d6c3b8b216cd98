if (a) b;
