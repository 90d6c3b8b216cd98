({__proto__() {
  return 1;
}, __proto__: 2});
