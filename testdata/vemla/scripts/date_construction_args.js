// new Date and Date.UTC with calendar arguments of every primitive type (numbers, -0, numeric and
// other strings, booleans, null, undefined, Symbol and BigInt), more than seven arguments, years
// 0 to 99 and outside 0 to 9999, fields out of range, and objects among primitives (their valueOf
// called in order, once, after the primitives before them); a subclass as the new target.
var out = [];
function show(f) {
  try {
    var v = f();
    return typeof v === "object" ? "D" + v.getTime() : String(v);
  } catch (e) {
    return e.name;
  }
}
var lists = [[2020, 0], [2020, 0, 1, 0, 0, 0, 0], [2020, 11, 31, 23, 59, 59, 999, 5, 6], [-0, -0], [0, 0], [99, 11],
  [100, 0], [-1, 0], [10000, 0], [-271821, 3, 20], [-271821, 3, 19], [275760, 8, 13], [275760, 8, 13, 0, 0, 0, 1],
  ["2020", "1", "2"], [" 12 ", "0x1F"], ["abc", 1], ["", ""], [true, false], [null, null], [undefined, 1],
  [2020, undefined], [NaN, 0], [Infinity, 0], [2020, -Infinity], [1.9, 2.9, 3.9, 4.9, 5.9, 6.9, 7.9],
  [-1.5, -13, -400], [2020, 1e9], [1e8, 0], [-1e8, 0], [2020, 0, 1e15], [2020, 0, 1, 1e10],
  [2020, Symbol("s")], [Symbol("s"), 0], [2020, 1n], [2020, 0, 1, 0, 0, 0, 0, Symbol("late")]];
for (var i = 0; i < lists.length; i++) {
  var a = lists[i];
  out.push(i + " new " + show(function () { return new (Function.prototype.bind.apply(Date, [null].concat(a)))(); }) +
    " utc " + show(function () { return Date.UTC.apply(null, a); }));
}
var one = [0, -0, 1.5, -1, 8.64e15, 8.64e15 + 1, -8.64e15, NaN, "2020-01-02", "2020-01-02T03:04:05", "nope", "",
  true, null, undefined, Symbol("s"), 5n];
for (var j = 0; j < one.length; j++) {
  var x = one[j];
  out.push("one " + j + " " + show(function () { return new Date(x); }));
}
out.push("none " + (typeof new Date().getTime()));
var log = [];
function o(name, v) { return { valueOf: function () { log.push(name); return v; } }; }
out.push(show(function () { return new Date(2020, o("m", 5), "7", o("h", 8)); }) + " " + log.join(","));
log = [];
out.push(show(function () { return Date.UTC(o("y", 2021), 1, o("d", 3), Symbol("s"), o("never", 0)); }) + " " + log.join(","));
log = [];
out.push(show(function () { return new Date(o("t", 12345)); }) + " " + log.join(","));
class Later extends Date {}
var later = new Later(2020, 5, 6);
out.push((later instanceof Later) + " " + later.getTime() + " " + (new Later(7) instanceof Date) + " " + new Later("2020").getTime());
for (var k = 0; k < out.length; k++) print(out[k]);
