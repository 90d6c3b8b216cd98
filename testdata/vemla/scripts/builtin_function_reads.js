// Properties read from built-in functions (static methods of the constructors, "length" and
// "name", properties added by script) as they change between reads, and await's check of a
// promise's "constructor" as %Promise.prototype% changes.
var out = [];
function reads() {
  var r = [];
  for (var i = 0; i < 3; i++) {
    r.push(typeof Object.keys, Array.isArray([]), typeof Promise.resolve, String(Math.max.extra),
      Math.max.length, Math.max.name, String(Object.extra), typeof String.fromCharCode === "function" ? String.fromCharCode(65 + i) : String(String.fromCharCode));
  }
  return r.join(" ");
}
out.push(reads());
var fcc = String.fromCharCode;
String.fromCharCode = function () { return "replaced"; };
out.push(reads());
delete String.fromCharCode;
out.push(reads());
String.fromCharCode = fcc;
Object.extra = "own extra";
Math.max.extra = "on a function without statics";
out.push(reads());
Object.defineProperty(Object, "extra", { get: function () { return "getter on " + (this === Object); }, configurable: true });
out.push(reads());
delete Object.extra;
Function.prototype.extra = "from Function.prototype";
out.push(reads());
delete Function.prototype.extra;
Object.defineProperty(Math.max, "name", { value: "renamed" });
out.push(reads());
var isArray = Array.isArray;
Object.setPrototypeOf(Array, { isArray: function () { return "inherited"; } });
delete Array.isArray;
out.push(reads());
Array.isArray = isArray;
// await and Promise.resolve read a promise's "constructor".
var log = [];
var reads = 0;
async function run(label) {
  var p = Promise.resolve(label);
  var before = reads;
  var same = Promise.resolve(p) === p;
  var read = reads - before;
  var v = await p;
  log.push(label + ":" + v + ":" + same + ":" + read);
}
run("plain");
var ctorDesc = Object.getOwnPropertyDescriptor(Promise.prototype, "constructor");
Promise.resolve().then(function () {
  // (Promise.prototype.then's species read of "constructor" is left out on purpose: the getter
  // counts reads in a variable that only await's own checks below print.)
  Object.defineProperty(Promise.prototype, "constructor", { get: function () { reads++; return Promise; }, configurable: true });
  return run("getter");
}).then(function () {
  Object.defineProperty(Promise.prototype, "constructor", { value: Object, configurable: true, writable: true });
  return run("other");
}).then(function () {
  Object.defineProperty(Promise.prototype, "constructor", ctorDesc);
  var own = Promise.resolve("own");
  own.constructor = Object;
  log.push("own constructor " + (Promise.resolve(own) === own));
  delete Promise.prototype.constructor;
  return run("deleted");
}).then(function () {
  Object.defineProperty(Promise.prototype, "constructor", ctorDesc);
  return run("restored");
}).then(function () {
  out.push(log.join(" "));
  out.forEach(function (line) { print(line); });
});
