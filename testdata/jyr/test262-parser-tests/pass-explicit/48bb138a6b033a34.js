(class {
  a() {}
});
