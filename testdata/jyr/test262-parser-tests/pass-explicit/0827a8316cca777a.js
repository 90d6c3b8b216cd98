(class {
  get a() {}
});
