function arguments() {}
