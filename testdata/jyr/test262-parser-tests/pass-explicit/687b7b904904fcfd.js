class a {
  prototype() {}
}
