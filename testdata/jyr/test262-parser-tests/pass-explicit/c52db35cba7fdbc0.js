((function () {
  try {
    throw "a";
  } finally {
    b();
  }
  c();
})());
