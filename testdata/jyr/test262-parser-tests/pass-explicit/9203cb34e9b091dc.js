a: if (true) break a;
