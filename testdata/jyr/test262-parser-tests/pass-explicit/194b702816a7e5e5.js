var yield = (function yield() {});
