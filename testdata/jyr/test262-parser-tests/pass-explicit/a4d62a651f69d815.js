if (a) function b() {}
