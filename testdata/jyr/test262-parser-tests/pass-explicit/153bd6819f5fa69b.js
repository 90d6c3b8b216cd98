({yield() {}});
