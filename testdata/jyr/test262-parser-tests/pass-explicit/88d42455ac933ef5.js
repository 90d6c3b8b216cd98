class a {
  static constructor() {}
  static constructor() {}
}
