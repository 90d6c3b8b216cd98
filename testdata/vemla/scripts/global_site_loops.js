// Script-scope loops over global bindings: var and implicit globals (global object properties),
// let and const (the global lexical record), global functions, and the changes that must make a
// cached global read or write fall back: read-only and accessor properties, a property deleted
// or redefined in the middle of a loop, a lexical binding read in its temporal dead zone.
var a = [1, 2, 3, 4, 5, 6, 7, 8];
var s = 0;
for (var i = 0; i < 1000; i++) s += a[i & 7];
print("var loop", s, i);

let ls = 0;
const lk = 3;
for (let j = 0; j < 1000; j++) ls += a[j & 7] * lk;
print("let loop", ls);

try {
  for (let j = 0; j < 3; j++) { ls = j; lk2 = j; }
} catch (e) {
  print("implicit", e.name);
}
print("after", ls, typeof lk2, lk2);

let caught = "";
for (let j = 0; j < 3; j++) {
  try { lkc = j; } catch (e) { caught += e.name + ";"; }
}
const lkc = 1;
print("tdz const", caught, lkc);
for (let j = 0; j < 3; j++) {
  try { lk = j; } catch (e) { caught = e.name; }
}
print("const write", caught, lk);

function g(x) { return x + 1; }
var t = 0;
for (var k = 0; k < 10; k++) {
  if (k === 5) g = function (x) { return x * 2; };
  t = g(t);
}
print("global function", t);

Object.defineProperty(globalThis, "ro", { value: 7, writable: false, configurable: true });
for (var k = 0; k < 4; k++) ro = k;
print("read-only", ro);

var gets = 0, sets = [];
Object.defineProperty(globalThis, "acc", {
  get() { gets++; return 10; },
  set(v) { sets.push(v); },
  configurable: true,
});
var u = 0;
for (var k = 0; k < 4; k++) { u = acc + u; acc = k; }
print("accessor", u, gets, sets.join(","));

y = 0;
var seen = [];
for (var k = 0; k < 6; k++) {
  if (k === 2) Object.defineProperty(globalThis, "y", { get() { return 100; }, set(v) { seen.push("set" + v); }, configurable: true });
  if (k === 4) Object.defineProperty(globalThis, "y", { value: -1, writable: true, configurable: true });
  y = y + 1;
  seen.push(y);
}
print("redefined", seen.join(","));

z = 1;
var zs = "";
for (var k = 0; k < 5; k++) {
  if (k === 3) delete globalThis.z;
  try { zs += z; z = z + 1; } catch (e) { zs += e.name; }
}
print("deleted", zs);

var w = 0;
for (var k = 0; k < 5; k++) {
  if (k === 2) globalThis.added = k;
  w = w + k;
  if (k > 2) w = w + added;
}
print("shape change", w);

function readLate() { return late; }
var lateLog = [];
for (var k = 0; k < 2; k++) {
  try { lateLog.push(readLate()); } catch (e) { lateLog.push(e.name); }
}
let late = "ready";
lateLog.push(readLate());
print("tdz let", lateLog.join(","));

var nested = 0;
for (var k = 0; k < 3; k++) for (var m = 0; m < 3; m++) nested = nested + k * m;
print("nested", nested, k, m);
s;
