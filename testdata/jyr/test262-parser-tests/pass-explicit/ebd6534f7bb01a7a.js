({true: 1});
