// Reads of arguments[i] and arguments.length in functions with an unmapped arguments object, while
// the object changes under them: indexes deleted, redefined as accessors or read-only, added past
// the length, a length written or deleted, and the object's keys listed after each change.
"use strict";
function show(args) {
  var seen = [];
  for (var i = 0; i < 6; i++) seen.push(String(args[i]));
  return args.length + "|" + seen.join() + "|" + Object.keys(args).join();
}
function plain() { return show(arguments); }
function deleted() { delete arguments[1]; return show(arguments); }
function accessor() {
  Object.defineProperty(arguments, 0, { get: function () { return "got"; } });
  return show(arguments);
}
function readOnly() { Object.defineProperty(arguments, 2, { value: "ro", writable: false }); return show(arguments); }
function added() { arguments[4] = "four"; arguments.extra = 1; return show(arguments) + "|" + arguments.extra; }
function lengthWritten() { arguments.length = 1; return show(arguments); }
function lengthDeleted() { delete arguments.length; return show(arguments) + "|" + ("length" in arguments); }
function lengthAccessor() {
  Object.defineProperty(arguments, "length", { get: function () { return 5; } });
  return show(arguments);
}
function reordered() { delete arguments[0]; arguments[0] = "back"; return show(arguments); }
function total() { var s = 0; for (var i = 0; i < arguments.length; i++) s += arguments[i]; return s; }
print(plain(1, 2, 3));
print(plain());
print(deleted(1, 2, 3));
print(accessor(1, 2));
print(readOnly(1, 2, 3));
print(added(1));
print(lengthWritten(1, 2, 3));
print(lengthDeleted(1, 2));
print(lengthAccessor(1, 2));
print(reordered(1, 2));
var sum = 0;
for (var n = 0; n < 300; n++) sum += total(n, 1, 2, 3) + total();
print(sum, total(...[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]));
try { (function () { return arguments.callee; })(); } catch (e) { print(e.constructor.name); }
print(typeof (function () { return arguments[Symbol.iterator]; })());
