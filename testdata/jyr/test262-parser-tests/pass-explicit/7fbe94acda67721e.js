({*yield() {}});
