class a extends b {
  constructor() {
    ({c: super()});
  }
}
