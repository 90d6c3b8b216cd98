((function () {
  switch (a) {
    case 1:
      b("c");
    default:
  }
})());
