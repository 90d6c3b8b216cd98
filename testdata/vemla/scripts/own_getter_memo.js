// Own getters read through the interpreter's memo of the last getter found: objects of one shape
// with different getters at the same place, a getter redefined, deleted and made data again, a
// getter that swaps itself out while it runs, and getters on the prototype beside own ones.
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
print(out.join('\n'));
