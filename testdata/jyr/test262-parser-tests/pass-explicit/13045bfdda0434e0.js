({set a (b) {}});
