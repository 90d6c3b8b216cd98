class a {
  *static() {}
}
