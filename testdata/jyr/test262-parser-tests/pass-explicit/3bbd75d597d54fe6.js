(function yield() {});
