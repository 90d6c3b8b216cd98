({get a() {}, get a() {}});
