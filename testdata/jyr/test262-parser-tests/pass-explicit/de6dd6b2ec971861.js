class a {
  get() {}
}
