var a = (class extends (b, c) {});
