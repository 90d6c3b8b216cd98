a: break a;
