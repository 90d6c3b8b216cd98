(class {
  set a (b) {}
});
