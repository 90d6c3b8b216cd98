({set a (b) {}, set a (b) {}});
