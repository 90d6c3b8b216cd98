(class {
  3() {}
});
