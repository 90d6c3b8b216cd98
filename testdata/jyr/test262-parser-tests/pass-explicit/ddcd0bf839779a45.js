switch (a) {
  case 1:
    ((function () {
      b("c");
    })());
}
