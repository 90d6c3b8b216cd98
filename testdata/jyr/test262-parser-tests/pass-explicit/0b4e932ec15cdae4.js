for (var a = (1);;) {
  let a;
}
