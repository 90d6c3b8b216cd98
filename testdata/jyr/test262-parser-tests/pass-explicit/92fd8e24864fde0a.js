(function eval() {});
