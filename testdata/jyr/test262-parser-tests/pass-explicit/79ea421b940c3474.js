a << b;
