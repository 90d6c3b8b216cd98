// Named reads on Arrays (methods from %Array.prototype% and %Object.prototype%, "length") and
// push/pop as their prototypes change between reads: replaced, deleted, shadowed by an own
// property, made accessors; index setters appearing on either prototype, a changed prototype of
// %Array.prototype% and of the array itself.
var out = [];
var a = [1, 2, 3];
function reads() {
  var r = [];
  for (var i = 0; i < 3; i++) {
    r.push(typeof a.push, a.length, typeof a.hasOwnProperty, String(a.missing), typeof a.indexOf === "function" ? a.indexOf(2) : String(a.indexOf));
  }
  return r.join(" ");
}
out.push(reads());
var originalIndexOf = Array.prototype.indexOf;
Array.prototype.indexOf = function () { return "replaced"; };
out.push(reads());
delete Array.prototype.indexOf;
out.push(reads());
Array.prototype.indexOf = originalIndexOf;
Object.prototype.missing = "from Object.prototype";
out.push(reads());
Array.prototype.missing = "from Array.prototype";
out.push(reads());
delete Array.prototype.missing;
delete Object.prototype.missing;
Object.defineProperty(Array.prototype, "missing", { get: function () { return "getter " + this.length; }, configurable: true });
out.push(reads());
delete Array.prototype.missing;
a.indexOf = function () { return "own"; };
out.push(reads());
delete a.indexOf;
out.push(reads());
a.length = 1;
out.push(reads());
// push and pop while index setters come and go on the chain.
var log = "";
function pushes(arr) {
  var r = [];
  for (var i = 0; i < 4; i++) r.push(arr.push(i * 10));
  r.push(arr.pop(), arr.pop(), arr.length);
  for (var j = 0; j < arr.length; j++) r.push(j in arr ? arr[j] : "_");
  return r.join(",");
}
out.push("plain " + pushes([]));
Object.defineProperty(Object.prototype, "2", { set: function (v) { log += " Object.prototype[2]=" + v; }, get: function () { return "og"; }, configurable: true });
out.push("Object.prototype setter " + pushes([]) + " " + log);
delete Object.prototype[2];
log = "";
out.push("again plain " + pushes([]));
Object.defineProperty(Array.prototype, "1", { set: function (v) { log += " Array.prototype[1]=" + v; }, get: function () { return "ag"; }, configurable: true });
out.push("Array.prototype setter " + pushes([]) + " " + log);
delete Array.prototype[1];
log = "";
var withSetter = {};
Object.defineProperty(withSetter, "0", { set: function (v) { log += " chain[0]=" + v; }, get: function () { return "cg"; } });
var savedProto = Object.getPrototypeOf(Array.prototype);
Object.setPrototypeOf(withSetter, savedProto);
Object.setPrototypeOf(Array.prototype, withSetter);
out.push("Array.prototype chain changed " + pushes([]) + " " + log);
Object.setPrototypeOf(Array.prototype, savedProto);
log = "";
out.push("restored " + pushes([]));
var own = [];
var mid = Object.create(Array.prototype);
Object.defineProperty(mid, "1", { set: function (v) { log += " mid[1]=" + v; }, get: function () { return "mg"; } });
Object.setPrototypeOf(own, mid);
out.push("own prototype " + pushes(own) + " " + log + " " + typeof own.push);
Array.prototype[0] = "element of Array.prototype";
var holey = [];
holey.length = 3;
out.push("Array.prototype element " + pushes([]) + " " + holey[0] + " " + holey.pop());
Array.prototype.length = 0;
out.push("after " + pushes([]) + " " + [].length + " " + [][0]);
out.forEach(function (line) { print(line); });
