({get [a]() {}, set [a] (b) {}});
