// Spreads, array patterns and for-of over Arrays in a loop while the array iteration methods are
// replaced and restored between rounds: Array.prototype[Symbol.iterator] written over, deleted
// and added back, turned into a getter, %ArrayIteratorPrototype%.next written over and restored,
// an Array given an own Symbol.iterator, and other keys added to and deleted from the prototypes
// meanwhile.
"use strict";
const ArrayIteratorPrototype = Object.getPrototypeOf([][Symbol.iterator]());
const values = Array.prototype[Symbol.iterator];
const next = ArrayIteratorPrototype.next;
function count() { return arguments.length; }
function* two() { yield "x"; yield "y"; }
const out = [];
for (let round = 0; round < 24; round++) {
  switch (round) {
    case 4: Array.prototype[Symbol.iterator] = two; break;
    case 6: Array.prototype[Symbol.iterator] = values; break;
    case 8: delete Array.prototype[Symbol.iterator]; break;
    case 10: Array.prototype[Symbol.iterator] = values; break;
    case 12: Object.defineProperty(Array.prototype, Symbol.iterator, { get() { return two; }, configurable: true }); break;
    case 14: Object.defineProperty(Array.prototype, Symbol.iterator, { value: values, writable: true, configurable: true }); break;
    case 16: ArrayIteratorPrototype.next = function () { return { done: true }; }; break;
    case 18: ArrayIteratorPrototype.next = next; Array.prototype.extra = 1; ArrayIteratorPrototype.extra = 2; break;
    case 20: delete Array.prototype.extra; break;
  }
  const a = [1, 2, 3];
  if (round === 22) a[Symbol.iterator] = two;
  let spread, pattern, forOf = [], called;
  try { spread = [...a].join(); } catch (e) { spread = e.constructor.name; }
  try { const [p, q] = a; pattern = p + "," + q; } catch (e) { pattern = e.constructor.name; }
  try { for (const v of a) forOf.push(v); } catch (e) { forOf = [e.constructor.name]; }
  try { called = count(...a); } catch (e) { called = e.constructor.name; }
  out.push(round + ": " + spread + " | " + pattern + " | " + forOf.join() + " | " + called);
}
print(out.join("\n"));
