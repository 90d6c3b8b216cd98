(class {
  constructor() {
    super.a;
  }
});
