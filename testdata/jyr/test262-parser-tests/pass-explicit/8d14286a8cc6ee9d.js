(function* (...a) {});
