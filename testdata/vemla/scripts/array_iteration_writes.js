// Array spreads, spread calls, for-of and array patterns right after the iteration methods were
// seen intact and then changed in one of many ways: Array.prototype[Symbol.iterator] and
// %ArrayIteratorPrototype%.next written by assignment, defineProperty, Reflect.set,
// Object.assign and a setter, deleted (with a replacement up the chain, through a Proxy
// prototype, or none), turned into getters; an Array's own Symbol.iterator or a changed
// prototype; and writes that alternate in a loop. Each case is restored before the next.
"use strict";
const ArrayIteratorPrototype = Object.getPrototypeOf([][Symbol.iterator]());
const IteratorPrototype = Object.getPrototypeOf(ArrayIteratorPrototype);
const valuesDescriptor = Object.getOwnPropertyDescriptor(Array.prototype, Symbol.iterator);
const nextDescriptor = Object.getOwnPropertyDescriptor(ArrayIteratorPrototype, "next");
const arrayProtoProto = Object.getPrototypeOf(Array.prototype);
const iterProtoProto = Object.getPrototypeOf(ArrayIteratorPrototype);
const values = valuesDescriptor.value;
const next = nextDescriptor.value;
function count() { return arguments.length; }
function* two() { yield "x"; yield "y"; }
function nextDone() { return { done: true, value: "never" }; }
function nextOnce() {
  this.taken = (this.taken || 0) + 1;
  return this.taken > 1 ? { done: true } : { done: false, value: "once" };
}

// Every form of iteration over a fresh [1, 2, 3] (or `make()`), each caught on its own.
function observe(make) {
  const a = make ? make() : [1, 2, 3];
  const out = [];
  try { out.push([...a].join()); } catch (e) { out.push(e.constructor.name); }
  try { out.push([0, ...a, 4].join()); } catch (e) { out.push(e.constructor.name); }
  try { out.push(count(...a)); } catch (e) { out.push(e.constructor.name); }
  try { const [p, q] = a; out.push(p + "/" + q); } catch (e) { out.push(e.constructor.name); }
  try { const seen = []; for (const v of a) seen.push(v); out.push(seen.join()); } catch (e) { out.push(e.constructor.name); }
  return out.join(" | ");
}

function restore() {
  Object.setPrototypeOf(Array.prototype, arrayProtoProto);
  Object.setPrototypeOf(ArrayIteratorPrototype, iterProtoProto);
  Object.defineProperty(Array.prototype, Symbol.iterator, valuesDescriptor);
  Object.defineProperty(ArrayIteratorPrototype, "next", nextDescriptor);
  delete Object.prototype[Symbol.iterator];
  delete IteratorPrototype.next;
}

function chainProxy(target, key, value) {
  return new Proxy(target, {
    get(t, k, r) { return k === key ? value : Reflect.get(t, k, r); },
    has(t, k) { return k === key || Reflect.has(t, k); },
  });
}

let stored = values;
const cases = [
  ["assign values", () => { Array.prototype[Symbol.iterator] = two; }],
  ["defineProperty value", () => { Object.defineProperty(Array.prototype, Symbol.iterator, { value: two }); }],
  ["Reflect.set", () => { Reflect.set(Array.prototype, Symbol.iterator, two); }],
  ["Reflect.defineProperty", () => { Reflect.defineProperty(Array.prototype, Symbol.iterator, { value: two }); }],
  ["Object.assign", () => { Object.assign(Array.prototype, { [Symbol.iterator]: two }); }],
  ["same value", () => { Array.prototype[Symbol.iterator] = values; }],
  ["delete", () => { delete Array.prototype[Symbol.iterator]; }],
  ["delete, Object.prototype", () => { delete Array.prototype[Symbol.iterator]; Object.prototype[Symbol.iterator] = two; }],
  ["delete, proxy prototype", () => {
    delete Array.prototype[Symbol.iterator];
    Object.setPrototypeOf(Array.prototype, chainProxy(Object.prototype, Symbol.iterator, two));
  }],
  ["proxy prototype, own kept", () => {
    Object.setPrototypeOf(Array.prototype, chainProxy(Object.prototype, Symbol.iterator, two));
  }],
  ["getter", () => { Object.defineProperty(Array.prototype, Symbol.iterator, { get() { return two; } }); }],
  ["getter and setter", () => {
    Object.defineProperty(Array.prototype, Symbol.iterator, {
      get() { return stored; }, set(v) { stored = v; }, configurable: true,
    });
    Array.prototype[Symbol.iterator] = two;
  }],
  ["not callable", () => { Array.prototype[Symbol.iterator] = 42; }],
  ["assign next", () => { ArrayIteratorPrototype.next = nextDone; }],
  ["defineProperty next", () => { Object.defineProperty(ArrayIteratorPrototype, "next", { value: nextOnce }); }],
  ["Reflect.set next", () => { Reflect.set(ArrayIteratorPrototype, "next", nextOnce); }],
  ["same next", () => { ArrayIteratorPrototype.next = next; }],
  ["delete next", () => { delete ArrayIteratorPrototype.next; }],
  ["delete next, IteratorPrototype", () => { delete ArrayIteratorPrototype.next; IteratorPrototype.next = nextOnce; }],
  ["delete next, proxy prototype", () => {
    delete ArrayIteratorPrototype.next;
    Object.setPrototypeOf(ArrayIteratorPrototype, chainProxy(IteratorPrototype, "next", nextDone));
  }],
  ["next getter", () => { Object.defineProperty(ArrayIteratorPrototype, "next", { get() { return nextOnce; } }); }],
  ["next not callable", () => { ArrayIteratorPrototype.next = "no"; }],
];

for (const [name, change] of cases) {
  const before = observe();
  change();
  const during = observe();
  restore();
  print(name + ": " + before + " => " + during + " => " + observe());
}

// The Array's own side: an own Symbol.iterator, by assignment and by definition; another
// prototype; a prototype whose Symbol.iterator is the intrinsic one.
print("own assigned: " + observe(() => { const a = [1, 2, 3]; a[Symbol.iterator] = two; return a; }));
print("own defined: " + observe(() => {
  const a = [1, 2, 3];
  Object.defineProperty(a, Symbol.iterator, { value: two });
  return a;
}));
print("own getter: " + observe(() => {
  const a = [1, 2, 3];
  Object.defineProperty(a, Symbol.iterator, { get() { return two; } });
  return a;
}));
print("other prototype: " + observe(() => Object.setPrototypeOf([1, 2, 3], { [Symbol.iterator]: two })));
print("values prototype: " + observe(() => Object.setPrototypeOf([1, 2, 3], { [Symbol.iterator]: values })));
print("null prototype: " + observe(() => Object.setPrototypeOf([1, 2, 3], null)));
print("after: " + observe());

// Writes alternating with the iterations in one loop, by assignment and by definition.
const rounds = [];
for (let i = 0; i < 12; i++) {
  if (i % 3 === 1) Array.prototype[Symbol.iterator] = two;
  else if (i % 3 === 2) Object.defineProperty(Array.prototype, Symbol.iterator, { value: values });
  if (i % 4 === 3) ArrayIteratorPrototype.next = nextOnce;
  rounds.push(i + ": " + observe());
  ArrayIteratorPrototype.next = next;
}
restore();
print(rounds.join("\n"));
print("end: " + observe());
