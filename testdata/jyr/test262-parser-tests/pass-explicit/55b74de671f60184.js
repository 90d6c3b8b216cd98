class a {
  constructor() {}
  ["constructor"]() {}
}
