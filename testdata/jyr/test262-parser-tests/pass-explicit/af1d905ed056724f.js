var a = (function arguments() {});
