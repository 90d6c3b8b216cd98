class a {
  [b]() {}
}
