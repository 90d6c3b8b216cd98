(class {
  static() {}
});
