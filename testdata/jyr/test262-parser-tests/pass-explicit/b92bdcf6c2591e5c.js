(class extends (a, b) {});
