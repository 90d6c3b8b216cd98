// parseInt and parseFloat called directly, as methods, through call and apply and under a loop,
// with String, integer, double and object arguments whose conversions are observable, radixes of
// every form, and after the globals are replaced.
var out = [];
var texts = ["12345", "  -0x1F", "0x", "-0", "+0", "0.0", "", " ", "abc", "123456789", "1234567890",
  "123456789012345678901", "9007199254740993", "\u00a0\ufeff 42", "\u2028-7e2", "1e1000", "-Infinity",
  "Infinityx", "1_000", "0b11", "0o17", "077", ".5", "-.5e-3", "5.", "1e", "1e+", "1e-2x", "\ud800 1", "zz9",
  Array(401).join("9"), "0.0000001", "-1.7976931348623157e308", "4.9e-324", "2.4703282292062328e-324"];
var radixes = [undefined, 0, 1, 2, 8, 10, 16, 32, 37, -1, 4294967306, 10.9, "16", null, true, NaN, Infinity];
var rows = [];
for (var i = 0; i < texts.length; i++) {
  var r = [];
  for (var j = 0; j < radixes.length; j++) r.push(1 / parseInt(texts[i], radixes[j]) === -Infinity ? "-0" : parseInt(texts[i], radixes[j]));
  var f = parseFloat(texts[i]);
  r.push(f === 0 && 1 / f < 0 ? "-0" : f);
  rows.push(r.join(" "));
}
out.push(rows.join("\n"));
// Radix 36 on texts short enough to be exact (node approximates long texts in radixes other than
// powers of two and 10; ours are rounded once from the exact value).
out.push([parseInt("zz9", 36), parseInt("-Zz", 36), parseInt("1y2p0ij32e8e7", 36), parseInt("  +9.9", 36), parseInt("", 36)].join(","));
// isNaN and isFinite of the same texts and of the other primitives.
var checks = [];
var others = [undefined, null, true, false, 0, -0, NaN, Infinity, 1e308 * 10, "", " ", "0x10", "1e1000", "-Infinity"];
for (var t = 0; t < texts.length + others.length; t++) {
  var x = t < texts.length ? texts[t] : others[t - texts.length];
  checks.push((isNaN(x) ? "N" : "n") + (isFinite(x) ? "F" : "f"));
}
out.push(checks.join(" "));
try { isNaN(Symbol()); } catch (e) { out.push("isNaN symbol " + e.constructor.name); }
try { isFinite(1n); } catch (e) { out.push("isFinite bigint " + e.constructor.name); }
log = [];
out.push(isNaN({ valueOf: function () { log.push("v"); return 1; } }) + " " + log.join(","));
// Numbers: inline integers, doubles, -0, huge and tiny values.
var numbers = [0, -0, 7, -7, 12345, 2147483648, 9007199254740993, 1.5, -1.5, 1e21, 1e-7, 0.1, NaN, Infinity, -Infinity];
var nr = [];
for (var k = 0; k < numbers.length; k++) {
  var pi = parseInt(numbers[k]), pf = parseFloat(numbers[k]), p16 = parseInt(numbers[k], 16);
  nr.push([pi, 1 / pi, pf, 1 / pf, p16].join(","));
}
out.push(nr.join(" | "));
// No arguments, extra arguments, undefined and null.
out.push([parseInt(), parseFloat(), parseInt(undefined), parseInt(null), parseInt(null, 36), parseFloat(null),
  parseInt("11", 2, 99), parseFloat("2.5", 99)].join(","));
// Conversions run in order: the string before the radix, each once.
var log = [];
var s = { toString: function () { log.push("string"); return "ff"; }, valueOf: function () { log.push("valueOf"); return 1; } };
var rad = { valueOf: function () { log.push("radix"); return 16; } };
out.push(parseInt(s, rad) + " " + log.join(","));
log = [];
out.push(parseFloat({ toString: function () { log.push("pf"); return "3.25x"; } }) + " " + log.join(","));
// A throwing conversion, a Symbol, and a radix that throws after the string converted.
try { parseInt({ toString: function () { throw new RangeError("s"); } }); } catch (e) { out.push("threw " + e.constructor.name); }
try { parseInt(Symbol("x")); } catch (e) { out.push("symbol " + e.constructor.name); }
try { parseFloat(Symbol("x")); } catch (e) { out.push("symbol " + e.constructor.name); }
log = [];
try { parseInt(s, { valueOf: function () { throw new EvalError("r"); } }); } catch (e) { out.push("radix threw " + e.constructor.name + " after " + log.join(",")); }
try { parseInt("1", Symbol("r")); } catch (e) { out.push("radix symbol " + e.constructor.name); }
// Boxed values and arrays.
out.push([parseInt(new String("42px")), parseInt(new Number(17)), parseFloat(new String(" 2.5e1")), parseInt([31, 2]),
  parseFloat(["7.5"]), parseInt(true), parseFloat({})].join(","));
// Through call, apply, a bound function, Number's own properties and as methods.
out.push([parseInt.call(null, "0x10"), parseInt.apply(null, ["z", 36]), parseFloat.call({}, "1.25"),
  parseInt.bind(null, "101")(2), Number.parseInt === parseInt, Number.parseFloat("6.5e-1"),
  ({ p: parseInt }).p("-12"), Function.prototype.call.call(parseFloat, 0, "9.75")].join(","));
try { new parseInt("1"); } catch (e) { out.push("new " + e.constructor.name); }
// One call site, long enough for its caches, with changing argument kinds.
var sum = 0;
var mixed = ["12", 13, "  -0x1F", 1.75, "3e2", "x", { valueOf: function () { return 2; }, toString: function () { return "5"; } }];
for (var n = 0; n < 700; n++) {
  var v = parseInt(mixed[n % mixed.length], n % 3 === 0 ? undefined : 10);
  if (v === v) sum += v;
  var w = parseFloat(mixed[n % mixed.length]);
  if (w === w) sum += w;
}
out.push(sum);
// The globals replaced: the call site follows the new binding.
var savedInt = parseInt;
parseInt = function (x) { return "replaced " + x; };
out.push(parseInt("5"));
parseInt = savedInt;
out.push(parseInt("5"));
out.forEach(function (line) { print(line); });
