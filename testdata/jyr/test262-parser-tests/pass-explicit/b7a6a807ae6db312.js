({set a (b) {}, a: 1});
