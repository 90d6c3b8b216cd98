(function arguments() {});
