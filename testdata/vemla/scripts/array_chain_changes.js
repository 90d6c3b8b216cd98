// Pushes, sorts and holes read while the prototype chain of Array.prototype changes between the
// calls: a new prototype with an index setter or getter, Object.prototype gaining and losing an
// index, Array.prototype gaining an element, each undone after, the memo of the plain chain
// seeing every change.
function show(a) {
  var out = [];
  for (var i = 0; i < a.length; i++) out.push(i in a ? String(a[i]) : '_');
  return '[' + out.join(',') + ']';
}
var log = '';
var a = [1, 2];
a.push(3);
print('plain', show(a));
var withSetter = Object.create(Object.prototype, {
  3: { set: function (v) { log += '|set 3 ' + v; }, get: function () { return 'g3'; }, configurable: true }
});
var original = Object.getPrototypeOf(Array.prototype);
Object.setPrototypeOf(Array.prototype, withSetter);
a.push(4);
print('setter', show(a), a.length, log);
print('hole read', [0, 1, 2, , 4][3], [, , , ,].indexOf('g3'));
print('sorted', show([5, , , , 1].sort()));
Object.setPrototypeOf(Array.prototype, original);
a.push(5);
print('restored', show(a), a.length);
Object.prototype[1] = 'op';
print('object index', show([0, , 2].sort()), [0, , 2].indexOf('op'), show([9, , 7].concat([])));
var b = []; b.push('x'); print('push past', show(b));
delete Object.prototype[1];
print('object index gone', show([0, , 2].sort()), [0, , 2].indexOf('op'));
Array.prototype.push.call(Array.prototype, 'elem');
print('proto element', show([, 'y'].sort()), [, 1][0]);
Array.prototype.length = 0;
print('proto emptied', show([, 'y'].sort()), [, 1][0]);
for (var i = 0; i < 3; i++) {
  Object.setPrototypeOf(Array.prototype, i % 2 ? withSetter : original);
  var c = [0, 1, 2];
  c.push('v' + i);
  print('round', i, show(c), c.length);
}
Object.setPrototypeOf(Array.prototype, original);
print(log);
