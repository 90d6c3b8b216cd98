var a = (function (...b) {
  c();
});
