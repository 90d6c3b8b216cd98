({set __proto__ (a) {}});
