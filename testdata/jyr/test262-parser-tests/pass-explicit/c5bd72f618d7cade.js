function* a() {}
