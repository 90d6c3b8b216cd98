class a {
  set(b) {}
}
