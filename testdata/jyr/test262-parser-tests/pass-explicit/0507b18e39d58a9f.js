var a = (class b extends (1) {});
