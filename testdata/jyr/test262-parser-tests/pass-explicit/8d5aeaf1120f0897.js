throw a;
