({a: 1, get b() {}, set 3 (c) {}});
