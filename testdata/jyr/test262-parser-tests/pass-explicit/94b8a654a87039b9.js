(function* (a, b, c) {});
