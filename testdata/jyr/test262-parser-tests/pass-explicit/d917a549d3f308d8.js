a / b;
