(class {
  a({b} = {b: 1}) {}
});
