switch (a) {
  case 1:
    ((function () {
      b("c");
    })());
    b("d");
}
