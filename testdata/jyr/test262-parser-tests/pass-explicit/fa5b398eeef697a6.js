({set a (eval) {}});
