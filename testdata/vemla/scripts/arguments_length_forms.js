// arguments.length and arguments[i] read repeatedly (the reads of a hot function) through every
// form of key and after changes that keep or move the object's layout: "length" made read-only,
// frozen objects, a computed "length" key, integer keys as strings, negative and fractional keys,
// the prototype changed, in sloppy and strict functions.
function sloppy() { return arguments; }
function strict() { "use strict"; return arguments; }
function reads(a) {
  var out = [];
  for (var r = 0; r < 3; r++) {
    out.push(a.length, a["length"], a[0], a["0"], a[-1], a[0.5], a[a.length - 1], a[a.length]);
  }
  return out.map(String).join();
}
var changes = {
  none: function (a) {},
  readOnlyLength: function (a) { Object.defineProperty(a, "length", { value: 7, writable: false }); },
  lengthWrittenTwice: function (a) { a.length = 9; a.length = "x"; },
  frozen: function (a) { Object.freeze(a); },
  sealedThenWritten: function (a) { Object.seal(a); a[0] = "s"; a.length = 0; },
  prototypeChanged: function (a) { Object.setPrototypeOf(a, { length: "proto", 5: "five" }); },
  lengthDeletedProto: function (a) { delete a.length; Object.setPrototypeOf(a, Array.prototype); },
  indexAccessorLast: function (a) { Object.defineProperty(a, a.length - 1, { get: function () { return "g"; } }); },
};
for (var name in changes) {
  for (var k = 0; k < 2; k++) {
    var a = k ? strict(1, "b", 3) : sloppy(1, "b", 3);
    changes[name](a);
    print(name, k ? "strict" : "sloppy", reads(a));
  }
}
var e = strict();
print("empty", reads(e));
var d = Object.getOwnPropertyDescriptor(strict(1), "callee");
print("callee", typeof d.get, d.get === d.set, d.enumerable, d.configurable);
