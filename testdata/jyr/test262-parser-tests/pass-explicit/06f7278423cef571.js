({Infinity: 1});
