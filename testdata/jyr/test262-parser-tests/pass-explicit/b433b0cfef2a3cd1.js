({[a]: function () {}});
