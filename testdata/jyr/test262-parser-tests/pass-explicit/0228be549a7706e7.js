(class {
  prototype() {}
});
