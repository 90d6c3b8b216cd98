({set a (b = new.target) {}});
