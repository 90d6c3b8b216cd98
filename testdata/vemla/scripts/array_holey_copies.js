// slice and concat of holey arrays: holes stay holes in the copy while nothing on the prototype
// chain has an index, and read through the chain when something has (a data index and a getter
// on Array.prototype, an index on Object.prototype), with sources of every size class around the
// copy paths' boundaries, holes at the ends and in the middle, and a hole-only array.
// Text built by concatenation: an index getter on the chain would catch every array append.
function show(a) {
  var out = '';
  for (var i = 0; i < a.length; i++) out += (i ? ',' : '') + (i in a ? String(a[i]) : '_');
  return '[' + out + '] ' + a.length;
}
function holey(n, every) {
  var a = new Array(n);
  for (var i = 0; i < n; i++) if (i % every) a[i] = i;
  a.length = n;
  return a;
}
var sizes = [0, 1, 2, 3, 5, 17, 65, 300, 1100, 5000];
function run(label) {
  var out = '';
  for (var s = 0; s < sizes.length; s++) {
    var a = holey(sizes[s], 3);
    var sl = a.slice(1, 40);
    var cc = a.concat([7, , 8], holey(4, 2), a.slice(-3));
    var cnt = 0, cm = 0;
    for (var i = 0; i < cc.length; i++) { if (i in cc) cnt++; if (cc[i] === 'p' || cc[i] === 'g' || cc[i] === 'o') cm++; }
    out += ' ' + sizes[s] + ':' + show(sl) + ' ' + cc.length + '/' + cnt + '/' + cm;
  }
  print(label + out);
  print(label, show([, , ,].slice()), show([, , ,].concat([, 'x'])), show([1, , 3].slice(0, 10)));
}
run('plain');
Array.prototype[1] = 'p';
run('proto data');
delete Array.prototype[1];
Object.defineProperty(Array.prototype, 2, { get: function () { return 'g'; }, configurable: true });
run('proto getter');
delete Array.prototype[2];
Object.prototype[0] = 'o';
run('object index');
delete Object.prototype[0];
run('restored');
