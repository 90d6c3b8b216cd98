// Getter and setter frames return straight into the code block that made the access: accesses
// from generator bodies, array callbacks, nested and recursive functions, setters whose own
// return value must never become the assignment's value, and throws that unwind such frames.
var out = [];
var store = 0;
var o = {
  get v() { return store * 2; },
  set v(x) { store = x; return 'setter result ' + x; },
};
// The assignment's value is its right-hand side, in every position.
var a = (o.v = 5);
var b = o.v = 6, c;
c = [o.v = 7, (o.v = 8) + 1];
out.push(['assign', a, b, c.join('/'), o.v].join(' '));
function chain() { var x, y; x = y = o.v = 9; return [x, y, o.v]; }
out.push('chain ' + chain());
// From a generator body, across yields.
function* gen() {
  for (var i = 0; i < 3; i++) {
    o.v = i;
    yield o.v + (o.v = i + 10);
  }
}
out.push('generator ' + Array.from(gen()).join(','));
// From array callbacks.
out.push('callbacks ' + [1, 2, 3].map(function (x) { o.v = x; return o.v; }).join(','));
[4, 5].forEach(function (x) { o.v = x; out.push('forEach ' + o.v); });
// Nested and recursive functions that read through getters.
var counter = { n: 0, get next() { return ++this.n; } };
function sumTo(k) { return k === 0 ? 0 : counter.next + sumTo(k - 1); }
out.push('recursive ' + sumTo(20) + ' ' + counter.n);
var tree = {
  depth: 0,
  get deeper() { this.depth++; var r = this.depth < 50 ? this.deeper : this.depth; this.depth--; return r; },
};
out.push('getter recursion ' + tree.deeper + ' ' + tree.depth);
var setCount = 0;
var setTree = { set down(v) { setCount++; if (v > 0) this.down = v - 1; } };
setTree.down = 40;
out.push('setter recursion ' + setCount);
// Throws from getters and setters unwind their frames; the caller's expression state survives.
var bad = { get g() { throw new Error('g'); }, set s(v) { if (v > 1) throw new Error('s' + v); } };
for (var i = 0; i < 4; i++) {
  try { out.push(['pre', i, bad.g].join()); } catch (e) { out.push('caught ' + e.message + ' ' + i); }
  try { out.push([(bad.s = i), 'after'].join()); } catch (e) { out.push('caught ' + e.message); }
}
// A getter and a setter defined in another function's code, called from this code.
function makeBox() {
  var value = 'boxed';
  return { get value() { return value; }, set value(v) { value = v + '!'; } };
}
var box = makeBox();
for (var j = 0; j < 2; j++) { box.value = 'v' + j; out.push(box.value); }
print(out.join('\n'));
