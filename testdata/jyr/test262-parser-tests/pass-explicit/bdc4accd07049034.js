(class {
  a() {}
  b() {}
});
