// The ES5 equivalent of map_churn.js for duk and mujs: an object table keyed by number text.
var m = {};
var size = 0;
for (var i = 0; i < 1000000; i++) {
  m[i] = i;
  size++;
  if (i >= 16) {
    delete m[i - 16];
    size--;
  }
}
size;
