a = (class {
  static b() {}
  static get c() {}
  static set d (a) {}
  static() {}
  get() {}
  set() {}
});
