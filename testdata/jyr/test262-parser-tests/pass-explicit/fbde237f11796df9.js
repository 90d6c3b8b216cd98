({a: 1, set a (b) {}});
