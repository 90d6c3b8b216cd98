// Writes through cached global sites while every loop turn adds properties to fresh objects (so
// the object model changes all along), and the global object's own attributes change between
// writes: made read-only, turned into an accessor and back, deleted, sealed, frozen. Each row
// warms its sites first, changes the attributes, then writes again from the same sites: a
// function write, a strict function write, a counter and a script-level assignment.
// Expected output: node ../gen_script_expected.js global_write_memo.js.
function churn(k) { var o = {}; o["p" + (k % 7)] = k; o.q = k; return o; }
function tryIt(f, v) { try { f(v); return "ok"; } catch (e) { return e.name; } }
var sets = [];
var rows = [
  ["var made read-only", "var", function (n) { Object.defineProperty(globalThis, n, { writable: false }); }],
  ["property made read-only", "", function (n) { Object.defineProperty(globalThis, n, { writable: false }); }],
  ["read-only made writable", "ro", function (n) { Object.defineProperty(globalThis, n, { writable: true }); }],
  ["made an accessor", "", function (n) {
    Object.defineProperty(globalThis, n, { get: function () { return "got"; }, set: function (v) { sets.push(v); }, configurable: true });
  }],
  ["accessor made data", "accessor", function (n) { Object.defineProperty(globalThis, n, { value: 1, writable: true, configurable: true }); }],
  ["deleted", "", function (n) { delete globalThis[n]; }],
  ["sealed", "", function () { Object.seal(globalThis); }],
  ["frozen", "", function () { Object.freeze(globalThis); }],
];
(function () {
// Every row's global is made first: the global object is no longer extensible once sealed.
for (var r = 0; r < rows.length; r++) {
  var name = "gw" + r, how = rows[r][1];
  if (how === "var") $262.evalScript("var " + name + " = 0;");
  else if (how === "accessor") Object.defineProperty(globalThis, name, { get: function () { return "got"; }, set: function (v) { sets.push(v); }, configurable: true });
  else globalThis[name] = 0;
  if (how === "ro") Object.defineProperty(globalThis, name, { writable: false, configurable: true });
}
for (var r = 0; r < rows.length; r++) {
  var name = "gw" + r;
  var write = new Function("v", name + " = v;");
  var writeStrict = new Function("v", "'use strict'; " + name + " = v;");
  var bump = new Function(name + "++;");
  var assign = new Function("k", "for (var i = 0; i < 2; i++) " + name + " = k + i; return " + name + ";");
  var read = new Function("return " + name + ";");
  var before = [];
  for (var k = 0; k < 4; k++) { churn(k); write(k); before.push(String(read())); }
  var warm = [tryIt(writeStrict, 5), tryIt(bump), tryIt(assign, 7)].join("/");
  rows[r][2](name);
  var after = [];
  for (var k = 0; k < 3; k++) {
    churn(k);
    after.push(tryIt(write, 10 + k), tryIt(writeStrict, 20 + k), tryIt(bump), tryIt(assign, 30 + k), tryIt(read));
    try { after.push(String(read())); } catch (e) { after.push(e.name); }
  }
  print(rows[r][0], before.join(","), warm, after.join(","), "sets " + sets.join(","));
  sets = [];
}
})();
