(class extends (1) {});
