class a {
  constructor() {}
}
