a || b;
