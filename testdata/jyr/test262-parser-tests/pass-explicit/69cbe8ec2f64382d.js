var a, b;
