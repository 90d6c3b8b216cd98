// Symbol.for over a small key set, as registries of widget bundles use it (ES2015: mujs skips it).
var keys = ['app', 'state', 'render', 'store', 'theme'];
var n = 0;
for (var i = 0; i < 300000; i++) {
  if (Symbol.for(keys[i % 5]) === Symbol.for(keys[(i + 5) % 5])) n++;
}
n;
