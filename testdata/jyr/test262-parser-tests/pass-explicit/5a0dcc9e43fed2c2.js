({a: null, b: null});
