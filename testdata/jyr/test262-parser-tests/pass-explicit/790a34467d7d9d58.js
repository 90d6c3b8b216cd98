function eval() {}
