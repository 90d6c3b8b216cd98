(function (...a) {});
