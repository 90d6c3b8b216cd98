a > b;
