({a: null});
