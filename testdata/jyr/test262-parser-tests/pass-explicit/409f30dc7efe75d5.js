({get __proto__() {}, set __proto__ (a) {}});
