var a = (function eval() {});
