function* yield() {}
