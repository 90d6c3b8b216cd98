// A table of global binding sites warmed and then invalidated. Each row is a setup script (which
// makes the function holding the site), the name of that function, and a mutation script: the
// function runs four times (the site is cached after its first run), the mutation runs, and the
// function runs three more times. The script-level rows keep their site in a later script's own
// loop and mutate in its fourth round. Every result must be the one of an uncached lookup.
// Expected output: node ../gen_script_expected.js global_site_mutations.js.
function attempt(f, i) {
  try { return String(f(i)); } catch (e) { return e.name; }
}

var rows = [
  // Deleted, written again, redefined.
  ["delete read", "globalThis.g1 = 1; function f1() { return g1; }", "f1", "delete globalThis.g1"],
  ["delete typeof", "globalThis.g2 = 1; function f2() { return typeof g2; }", "f2", "delete globalThis.g2"],
  ["delete sloppy write", "globalThis.g3 = 1; function f3(i) { g3 = i; return g3; }", "f3", "delete globalThis.g3"],
  ["delete strict write", "globalThis.g4 = 1; function f4(i) { 'use strict'; g4 = i; return g4; }", "f4", "delete globalThis.g4"],
  ["delete counter", "globalThis.g5 = 1; function f5() { g5++; return g5; }", "f5", "delete globalThis.g5"],
  ["delete of a var", "var g6 = 1; function f6() { return g6; }", "f6", "print('deleted', delete globalThis.g6)"],
  ["deleted and added", "globalThis.g7 = 1; function f7() { return g7; }", "f7", "delete globalThis.g7; globalThis.g7 = 'again'"],
  ["many added", "var g8 = 1; function f8(i) { g8 += i; return g8; }", "f8",
   "for (var k = 0; k < 300; k++) globalThis['g8_' + k] = k;"],
  // Accessors.
  ["getter", "var g9n = 0; globalThis.g9 = 1; function f9() { return g9; }", "f9",
   "Object.defineProperty(globalThis, 'g9', { get: function () { return 'get' + ++g9n; }, configurable: true })"],
  ["setter", "var g10s = []; globalThis.g10 = 1; function f10(i) { g10 = i; return g10s.join('') + '/' + typeof g10; }", "f10",
   "Object.defineProperty(globalThis, 'g10', { set: function (v) { g10s.push(v); }, configurable: true })"],
  ["accessor to data", "Object.defineProperty(globalThis, 'g11', { get: function () { return 'get'; }, configurable: true }); function f11() { return g11; }",
   "f11", "Object.defineProperty(globalThis, 'g11', { value: 'data', writable: true, configurable: true })"],
  ["accessor counter", "globalThis.g12 = 1; function f12() { g12++; return g12; }", "f12",
   "var g12v = 100; Object.defineProperty(globalThis, 'g12', { get: function () { return g12v; }, set: function (v) { g12v = v * 2; }, configurable: true })"],
  ["inherited getter", "function f13() { return typeof g13 === 'undefined' ? 'none' : g13; }", "f13",
   "Object.defineProperty(Object.prototype, 'g13', { get: function () { return 'proto'; }, configurable: true })"],
  ["own over inherited", "Object.prototype.g14 = 'proto'; function f14() { return g14; }", "f14", "globalThis.g14 = 'own'"],
  // Writable and non-writable.
  ["read-only sloppy", "var g15 = 0; function f15(i) { g15 = i; return g15; }", "f15",
   "Object.defineProperty(globalThis, 'g15', { writable: false })"],
  ["read-only strict", "var g16 = 0; function f16(i) { 'use strict'; g16 = i; return g16; }", "f16",
   "Object.defineProperty(globalThis, 'g16', { writable: false })"],
  ["read-only counter", "var g17 = 0; function f17() { g17++; return g17; }", "f17",
   "Object.defineProperty(globalThis, 'g17', { writable: false })"],
  ["read-only compound", "var g18 = 0; function f18(i) { g18 = (g18 + i) | 0; return g18; }", "f18",
   "Object.defineProperty(globalThis, 'g18', { writable: false })"],
  ["writable again", "globalThis.g19 = 0; Object.defineProperty(globalThis, 'g19', { writable: false }); function f19(i) { g19 = i; return g19; }",
   "f19", "Object.defineProperty(globalThis, 'g19', { writable: true })"],
  ["loop test getter", "globalThis.g20 = 0; function f20() { var n = 0; g20 = 0; while (g20 < 3) { g20++; n++; } return n; }", "f20",
   "var g20r = 0; Object.defineProperty(globalThis, 'g20', { get: function () { return g20r++; }, set: function () {}, configurable: true })"],
  // Global lexical bindings of later scripts.
  ["let shadows property", "globalThis.g21 = 'property'; function f21() { return g21; }", "f21", "let g21 = 'let';"],
  ["let shadows written", "globalThis.g22 = 'property'; function f22(i) { g22 = i; return g22 + '/' + globalThis.g22; }", "f22",
   "let g22 = 'let';"],
  ["const shadows property", "globalThis.g23 = 'property'; function f23(i) { g23 = i; return g23; }", "f23", "const g23 = 'const';"],
  ["let in its dead zone", "globalThis.g24 = 'property'; function f24() { return g24; }", "f24",
   "try { $262.evalScript('delete globalThis.g24; print(\"dead\", f24()); let g24 = 1;'); } catch (e) { print('dead zone', e.name); }"],
  ["let before property", "let g25 = 'let'; function f25(i) { return g25 + '/' + globalThis.g25; }", "f25", "globalThis.g25 = 'property'"],
  ["let counter shadows", "globalThis.g26 = 10; function f26() { g26++; return g26 + '/' + globalThis.g26; }", "f26", "let g26 = 0;"],
  // Eval.
  ["indirect eval var", "function f27() { return typeof g27 === 'undefined' ? 'none' : g27; }", "f27", "(0, eval)('var g27 = \"eval\"')"],
  ["direct eval at top level", "function f28() { return g28; }", "f28", "eval('var g28 = \"eval\"')"],
  ["direct eval in the function", "var g29 = 'global'; var g29code = ''; function f29() { eval(g29code); return g29; }", "f29",
   "g29code = 'var g29 = \"local\"'"],
  ["eval function declaration", "var g30 = 'var'; function f30() { return typeof g30; }", "f30", "(0, eval)('function g30() {}')"],
  ["function declaration", "var g31 = 1; function f31() { return typeof g31; }", "f31", "function g31() {}"],
  ["function replaced", "function g32() { return 1; } function f32() { return g32(); }", "f32", "g32 = function () { return 2; }"],
  // With.
  ["with object gains", "var g33 = 'global'; var g33o = {}; function f33() { with (g33o) return g33; }", "f33", "g33o.g33 = 'object'"],
  ["with unscopables", "var g34 = 'global'; var g34o = { g34: 'object' }; function f34() { with (g34o) return g34; }", "f34",
   "g34o[Symbol.unscopables] = { g34: true }"],
  ["with write", "var g35 = 'global'; var g35o = {}; function f35(i) { with (g35o) g35 = i; return g35 + '/' + g35o.g35; }", "f35",
   "g35o.g35 = 'object'"],
  ["with global gone", "globalThis.g36 = 'global'; var g36o = {}; function f36() { with (g36o) return typeof g36; }", "f36",
   "delete globalThis.g36"],
  // Reads taken together: two globals read one after the other, a global and a constant operator.
  ["pair second getter", "globalThis.g37a = 1; globalThis.g37b = 2; function f37() { return g37a + g37b; }", "f37",
   "Object.defineProperty(globalThis, 'g37b', { get: function () { return 'get'; }, configurable: true })"],
  ["pair first deleted", "globalThis.g38a = 1; globalThis.g38b = 2; function f38() { return g38a + g38b; }", "f38",
   "delete globalThis.g38a"],
  ["pair second shadowed", "globalThis.g39 = 'property'; var g39a = 'var/'; function f39() { return g39a + g39; }", "f39",
   "let g39 = 'let';"],
  ["operator past the integers", "globalThis.g40 = 6; function f40() { return g40 * 7; }", "f40", "globalThis.g40 = 4503599627370496"],
  ["operator on a getter", "var g41n = 0; globalThis.g41 = 6; function f41() { return (g41 | 1) + '/' + g41 * 2; }", "f41",
   "Object.defineProperty(globalThis, 'g41', { get: function () { return ++g41n; }, configurable: true })"],
  ["operator on a string", "globalThis.g42 = 6; function f42() { return g42 * 2 + (g42 - 1); }", "f42", "globalThis.g42 = '5'"],
];

for (var r = 0; r < rows.length; r++) {
  var row = rows[r];
  $262.evalScript(row[1]);
  var f = globalThis[row[2]];
  var out = [];
  for (var i = 0; i < 4; i++) out.push(attempt(f, i));
  $262.evalScript(row[3]);
  for (var i = 4; i < 7; i++) out.push(attempt(f, i));
  print(row[0], out.join(","));
}

// Sites at script level: each script reads or writes its global in its own loop and mutates in
// its fourth round.
var scripts = [
  ["script delete", "globalThis.s1 = 1;", "out.push(s1)", "delete globalThis.s1"],
  ["script setter", "globalThis.s2 = 1; var s2s = [];", "s2 = i; out.push(s2 + s2s.join(''))",
   "Object.defineProperty(globalThis, 's2', { get: function () { return 'get'; }, set: function (v) { s2s.push(v); }, configurable: true })"],
  ["script accessor", "globalThis.s3 = 1;", "out.push(s3)", "Object.defineProperty(globalThis, 's3', { get: function () { return 'get'; }, configurable: true })"],
  ["script read-only", "var s4 = 0;", "s4 = i; out.push(s4)", "Object.defineProperty(globalThis, 's4', { writable: false })"],
  ["script counter", "var s5 = 0;", "s5++; out.push(s5)", "Object.defineProperty(globalThis, 's5', { writable: false })"],
  ["script let", "globalThis.s6 = 'property';", "out.push(s6)", "$262.evalScript('let s6 = \"let\"')"],
  ["script eval var", "", "out.push(typeof s7)", "eval('var s7 = 1')"],
  ["script many added", "var s8 = 0;", "s8 = (s8 + i) | 0; out.push(s8)", "for (var k = 0; k < 300; k++) globalThis['s8_' + k] = k"],
];

for (var r = 0; r < scripts.length; r++) {
  var s = scripts[r];
  $262.evalScript(s[1]);
  globalThis.out = [];
  $262.evalScript("for (var i = 0; i < 7; i++) { if (i === 4) { " + s[3] + " } try { " + s[2] +
                  " } catch (e) { out.push(e.name); } }");
  print(s[0], out.join(","));
}

// Last, as it changes every global: a frozen global object refuses the writes of warmed sites.
var fz = 0;
function freezeWrite(i) { fz = i; undeclaredAfterFreeze = i; return fz + '/' + typeof undeclaredAfterFreeze; }
function freezeWriteStrict(i) { 'use strict'; fz = i; return fz; }
function freezeRows() {
  var frozen = [];
  for (var i = 0; i < 4; i++) frozen.push(attempt(freezeWrite, i), attempt(freezeWriteStrict, i));
  delete globalThis.undeclaredAfterFreeze;
  Object.freeze(globalThis);
  for (var i = 4; i < 7; i++) frozen.push(attempt(freezeWrite, i), attempt(freezeWriteStrict, i));
  return frozen.join(",");
}
print("frozen", freezeRows());
