({a(b, c) {
  let d;
}});
