// The ES5 equivalent of set_churn.js for duk and mujs: an object table of flags.
var s = {};
var size = 0;
var hits = 0;
for (var i = 0; i < 1000000; i++) {
  if (!s[i]) {
    s[i] = true;
    size++;
  }
  if (s[i - 32]) hits++;
  if (s[i - 64]) {
    delete s[i - 64];
    size--;
  }
}
hits + size;
