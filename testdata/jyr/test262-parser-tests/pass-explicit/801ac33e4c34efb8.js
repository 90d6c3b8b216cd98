({false: 1});
