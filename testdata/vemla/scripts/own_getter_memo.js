// Own getters and setters called through the interpreter's memos of the last ones found: objects
// of one shape with different accessors at the same place, accessors redefined, deleted and made
// data again, accessors that swap themselves out while they run, and inherited ones beside own.
var out = [];
function make(tag) {
  var o = {};
  Object.defineProperty(o, 'v', { get: function () { return tag; }, configurable: true });
  return o;
}
var objects = [make('a'), make('b'), make('c')];
var line = [];
for (var i = 0; i < 9; i++) line.push(objects[i % 3].v);
out.push('alternating ' + line.join(''));
var o = make('first');
var seen = [];
for (var j = 0; j < 6; j++) {
  seen.push(o.v);
  if (j === 1) Object.defineProperty(o, 'v', { get: function () { return 'second'; } });
  if (j === 3) { delete o.v; o.v = 'data'; }
  if (j === 4) Object.defineProperty(o, 'v', { get: function () { return 'third'; } });
}
out.push('redefined ' + seen.join(','));
var swapper = {};
var calls = 0;
Object.defineProperty(swapper, 'v', {
  configurable: true,
  get: function () {
    calls++;
    Object.defineProperty(swapper, 'v', { get: function () { return 'replacement'; }, configurable: true });
    return 'original';
  },
});
out.push('swap ' + [swapper.v, swapper.v, swapper.v].join(',') + ' ' + calls);
var proto = { get v() { return 'proto ' + this.id; } };
var child1 = Object.create(proto); child1.id = 1;
var child2 = Object.create(proto); child2.id = 2;
Object.defineProperty(child2, 'v', { get: function () { return 'own ' + this.id; } });
var mixed = [];
for (var k = 0; k < 4; k++) mixed.push(child1.v, child2.v, make('m' + k).v);
out.push('mixed ' + mixed.join(','));
function makeSetter(tag) {
  var o = {};
  Object.defineProperty(o, 'w', { set: function (v) { out.push('set ' + tag + ' ' + v); }, configurable: true });
  return o;
}
var setters = [makeSetter('x'), makeSetter('y')];
for (var s = 0; s < 4; s++) setters[s % 2].w = s;
var target = makeSetter('before');
for (var t = 0; t < 6; t++) {
  target.w = t;
  if (t === 1) Object.defineProperty(target, 'w', { set: function (v) { out.push('redefined setter ' + v); } });
  if (t === 2) Object.defineProperty(target, 'w', { get: function () { return 'getter only'; } });
  if (t === 3) { delete target.w; }
}
out.push('after deletes ' + JSON.stringify(target));
var selfSwap = {};
Object.defineProperty(selfSwap, 'w', {
  configurable: true,
  set: function (v) {
    out.push('first setter ' + v);
    Object.defineProperty(selfSwap, 'w', { set: function (x) { out.push('second setter ' + x); }, configurable: true });
  },
});
for (var u = 0; u < 3; u++) selfSwap.w = u;
print(out.join('\n'));
