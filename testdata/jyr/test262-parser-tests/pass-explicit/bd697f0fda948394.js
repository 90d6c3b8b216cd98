((function () {
  try {
    throw "a";
  } catch (b) {}
  c();
})());
