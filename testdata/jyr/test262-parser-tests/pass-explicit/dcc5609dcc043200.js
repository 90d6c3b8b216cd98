(class {
  static constructor() {}
});
