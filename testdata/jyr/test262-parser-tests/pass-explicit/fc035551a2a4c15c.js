while ((a--) > (1)) {}
