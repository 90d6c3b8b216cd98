({get null() {}});
