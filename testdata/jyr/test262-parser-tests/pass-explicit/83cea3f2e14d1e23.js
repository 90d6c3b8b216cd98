(class a extends (1) {});
