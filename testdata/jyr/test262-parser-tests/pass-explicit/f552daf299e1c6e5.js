({a() {
  let a;
}});
