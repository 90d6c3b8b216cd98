// Object.prototype.toString of objects of every kind while @@toStringTag is added to, read from
// a getter on and deleted from their prototypes, own on an Array and a function, and gone with
// a null prototype: the tag read through the key's lookup cache must see each change.
var ts = Object.prototype.toString;
var r = [];
function f() {}
var args = (function () { return arguments; })();
var items = [[], {}, f, new Map(), new Set(), new Date(0), /x/, new Error("e"), args, new Uint8Array(2), new String("s"), Object(1), Object(Symbol()), function* () {}, async function () {}, new Proxy({}, {}), new Proxy([], {}), Math, JSON, Promise.resolve(), new ArrayBuffer(1), new WeakMap(), (function*(){})()];
function run(label) { r.push(label + ": " + items.map(function (x) { return ts.call(x); }).join(" ")); }
run("plain");
Array.prototype[Symbol.toStringTag] = "Arr";
Function.prototype[Symbol.toStringTag] = "Fn";
run("tagged");
var a2 = []; a2[Symbol.toStringTag] = "own"; f[Symbol.toStringTag] = "ownf";
items.push(a2);
run("own");
Object.defineProperty(Array.prototype, Symbol.toStringTag, { get: function () { return "getter:" + Array.isArray(this); }, configurable: true });
run("getter");
delete Array.prototype[Symbol.toStringTag]; delete Function.prototype[Symbol.toStringTag];
Object.setPrototypeOf(a2, null);
run("reset");
r.forEach(function (l) { print(l); });
