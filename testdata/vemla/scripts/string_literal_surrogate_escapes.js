// A lead surrogate escape followed by a trail surrogate escape in one literal is one supplementary
// code point whatever the escapes' forms (\uXXXX or \u{...}): the string equals the one written
// with the code point, as a value, a property key, a template's cooked text and a Map key.
// Unpaired surrogates stay lone.
function units(s) {
  var out = [];
  for (var i = 0; i < s.length; i++) out.push(s.charCodeAt(i).toString(16));
  return out.join(",");
}
var rows = [
  ["\ud800\u{dc00}", "\u{10000}"],
  ["\u{d800}\udc00", "\u{10000}"],
  ["\u{d83d}\u{de00}", "\u{1f600}"],
  ["x\u{dbff}\u{dfff}y", "x\u{10ffff}y"],
  [`\ud83d\u{de00}`, "\u{1f600}"],
  [`a${1}\u{d83d}\ude00`, "a1\u{1f600}"],
];
rows.forEach(function (r, i) {
  print(i, r[0] === r[1], r[0].length, units(r[0]), r[0].codePointAt(r[0].length - 2 - (i == 3 ? 1 : 0)));
});
// Lone ones, and a trail before a lead.
["\u{d800}\u{d800}", "\udc00\u{d800}", "\u{dc00}\ud800", "a\u{d800}", "\u{dfff}b", "\u{d800}\u{d800}\u{dc00}"].forEach(function (s) {
  print(JSON.stringify(s), s.length, units(s));
});
var o = {"\ud83d\u{de00}": 1, ["\u{d83d}\ude01"]: 2};
print(Object.keys(o).map(units).join(" | "), o["\u{1f600}"], o["\u{1f601}"]);
var {"\ud83d\u{de00}": v} = o;
print(v);
class C { "\u{d83d}\u{de02}"() { return 3; } }
print(new C()["\u{1f602}"]());
var m = new Map([["\ud83d\u{de00}", "m"]]);
print(m.get("\u{1f600}"), "\u{1f600}".includes("\ud83d\u{de00}"), ("<\u{1f600}>").indexOf("\u{d83d}\ude00"));
print(("\ud83d\u{de00}" + "!").split("").length, ["\u{d83d}\u{de00}"].indexOf("\u{1f600}"));
switch ("\u{1f600}") { case "\ud83d\u{de00}": print("switch matched"); break; default: print("switch missed"); }
// Lone surrogates in the string keys of class methods, accessors and fields, and of object
// literals, and the names functions take from those keys.
class K { "\ud800"() {} static "\udc00x" = 1; get "\ud801"() { return 2; } "\u{d802}\u{dc02}"() {} }
print(JSON.stringify(Object.getOwnPropertyNames(K.prototype)), JSON.stringify(Object.getOwnPropertyNames(K)));
print(JSON.stringify([K.prototype["\ud800"].name, Object.getOwnPropertyDescriptor(K.prototype, "\ud801").get.name,
                      K.prototype["\u{10802}"].name, new K()["\ud801"]]));
var lit = { "\ud800"() {}, get "\ud801"() { return 1; }, "\ud802": function () {}, "\ud803": () => 1 };
print(JSON.stringify(Object.keys(lit)), JSON.stringify(Object.keys(lit).map(function (k) {
  var d = Object.getOwnPropertyDescriptor(lit, k);
  return (d.get || d.value).name;
})));
class D { static "\ud806" = function () {}; "\u{d807}" = () => 0 }
print(JSON.stringify([D["\ud806"].name, new D()["\ud807"].name]));
