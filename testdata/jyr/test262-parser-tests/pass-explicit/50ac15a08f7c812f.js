({get __proto__() {}});
