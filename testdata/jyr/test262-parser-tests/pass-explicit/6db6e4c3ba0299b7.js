a instanceof b;
