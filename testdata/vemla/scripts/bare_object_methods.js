// Methods read from Maps, Sets, Dates, buffers and RegExps without own properties come from their
// prototypes as those are at each read: replaced, deleted, shadowed by an own property, an
// accessor, a changed prototype, an absent name.
var out = [];
var m = new Map([[1, "one"]]);
var d = new Date(0);
var s = new Set([1]);
var b = new ArrayBuffer(8);
function reads() {
  var r = [];
  for (var i = 0; i < 3; i++) {
    r.push(typeof m.get === "function" ? m.get(1) : String(m.get));
    r.push(s.has(1), m.size, d.getTime(), b.byteLength, String(m.missing));
  }
  return r.join(" ");
}
out.push(reads());
var original = Map.prototype.get;
Map.prototype.get = function (k) { return "replaced " + k; };
out.push(reads());
delete Map.prototype.get;
out.push(reads());
Map.prototype.get = original;
out.push(reads());
m.get = function () { return "own"; };
out.push(reads());
delete m.get;
out.push(reads());
Object.defineProperty(Map.prototype, "missing", { get: function () { return "getter on " + (this === m); }, configurable: true });
out.push(reads());
delete Map.prototype.missing;
var m2 = new Map([[1, "two"]]);
Object.setPrototypeOf(m2, { get: function () { return "other prototype"; } });
for (var i = 0; i < 2; i++) out.push(m2.get(1), new Map([[1, "three"]]).get(1));
Object.prototype.missing = "inherited";
out.push(reads());
delete Object.prototype.missing;
out.push(reads());
var calls = [];
for (var i = 0; i < 4; i++) {
  var x = i % 2 ? new Set([i]) : new Map([[i, i * 10]]);
  calls.push(x.has(i), x.size);
}
out.push(calls.join(" "));
var re = /b+/g;
var seen = [];
for (var i = 0; i < 3; i++) seen.push(re.test("abbc"), re.lastIndex, re.source, re.global);
var testOriginal = RegExp.prototype.test;
RegExp.prototype.test = function () { return "replaced test"; };
seen.push(re.test("abbc"), re.lastIndex);
RegExp.prototype.test = testOriginal;
re.lastIndex = 0;
re.test = function () { return "own test"; };
seen.push(re.test("abbc"), re.lastIndex);
delete re.test;
seen.push(re.test("abbc"), re.lastIndex, String(re.missing));
out.push(seen.join(" "));
var pr = Promise.resolve(1);
var pseen = [];
for (var i = 0; i < 3; i++) pseen.push(typeof pr.then, pr.then === Promise.prototype.then, String(pr.missing));
var thenOriginal = Promise.prototype.then;
Promise.prototype.then = function () { return "replaced then"; };
pseen.push(pr.then());
Promise.prototype.then = thenOriginal;
pr.then = function () { return "own then"; };
pseen.push(pr.then());
delete pr.then;
pseen.push(pr.then === thenOriginal);
Object.defineProperty(Promise.prototype, "extra", { get: function () { return "getter"; }, configurable: true });
pseen.push(pr.extra, new Promise(function () {}).extra);
delete Promise.prototype.extra;
var other = Promise.resolve(2);
Object.setPrototypeOf(other, { then: "other proto" });
pseen.push(other.then, pr.then === thenOriginal);
out.push(pseen.join(" "));
out.forEach(function (line) { print(line); });
