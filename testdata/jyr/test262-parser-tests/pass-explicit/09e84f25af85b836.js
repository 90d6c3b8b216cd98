({set a (yield) {}});
