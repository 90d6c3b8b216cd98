// Spread calls of functions whose body is one expression, which a call may answer without the
// callee's frame: fewer, as many and more arguments than parameters, operands that are no
// numbers (strings, objects whose valueOf runs and counts), results that need a heap number,
// sources with a hole, a getter element, a proxy or a prototype with its own iterator,
// this read as a data property, through a getter or on a primitive, a body that throws, spread
// calls of f.call and of bound functions, and calls inside expressions whose operands wait on
// the stack. Each runs many times so the caches the answers read are warm.
function add3(a, b, c) { return a + b + c; }
function mul(a, b) { return a * b; }
function prop(a) { return a.x; }
function getK() { return this.k; }
function strictK() { "use strict"; return this === undefined ? "none" : typeof this; }
var square = (x) => x * x;
var calls = 0;
var counted = { valueOf() { calls++; return 10; } };
var withData = { k: 4, getK: getK };
var withGetter = { get k() { calls++; return "got"; }, getK: getK };
var getter = [1, 2, 3];
Object.defineProperty(getter, 1, { get() { calls++; return 20; } });
var reprototyped = [1, 2, 3];
Object.setPrototypeOf(reprototyped, { *[Symbol.iterator]() { yield 7; yield 8; } });
var lists = [[], [1], [1, 2, 3], [1, 2, 3, 4], ["a", "b", "c"], [counted, 1, 2], [1.5, 2.25, 1e300], [0x3fffffff, 0x3fffffff, 2],
             [1, , 3], getter, new Proxy([4, 5, 6], {}), reprototyped];
var out = [];
for (var i = 0; i < 64; i++) {
  var args = lists[i % lists.length];
  var line = [add3(...args), mul(...args), square(...args), 1 + add3(...args, 7) * 2];
  var caught;
  try { caught = 10 + prop(...[i % 2 ? { x: i } : undefined]); } catch (e) { caught = e.constructor.name; }
  line.push(caught, withData.getK(...args), withGetter.getK(...args), getK.call(...[withData]));
  line.push(add3.call(...[null, 1, ...args]), add3.bind(null, 100)(...args), strictK(...args), getK.call(...[5]));
  if (i < lists.length || i >= 64 - lists.length) out.push(line.map(String).join(","));
}
print(out.join(" | "));
print("valueOf calls", calls);
