// Postfix steps of a global (Q++ and Q-- at script level keep the old value as the statement's
// completion value) run by indirect eval, whose result is that completion value, after the
// loop's first rounds warm the site. Each case's declarations run first as a script of their
// own, with Q standing for a global of the case's own: integers, the safe-integer bound,
// doubles, strings, a read-only global, an accessor, a let and a const, and a global deleted,
// redefined read-only or as an accessor while the loop steps it.
// Expected output: node ../gen_script_expected.js global_postfix_steps.js.
var cases = [
  ["up", "var Q = 0;", "for (var k = 0; k < 6; k++) Q++;"],
  ["down", "var Q = 3;", "for (var k = 0; k < 6; k++) Q--;"],
  ["bound", "var Q = Number.MAX_SAFE_INTEGER - 3;", "for (var k = 0; k < 6; k++) Q++;"],
  ["low bound", "var Q = -Number.MAX_SAFE_INTEGER + 2;", "for (var k = 0; k < 5; k++) Q--;"],
  ["double", "var Q = 0.25;", "for (var k = 0; k < 4; k++) Q++;"],
  ["string", "var Q = '7';", "for (var k = 0; k < 3; k++) Q++;"],
  ["read-only", "Object.defineProperty(globalThis, 'Q', { value: 4, writable: false, configurable: true });",
   "for (var k = 0; k < 4; k++) Q++;"],
  ["accessor", "var seen = []; Object.defineProperty(globalThis, 'Q', { get: function () { seen.push('g'); return 10; }, set: function (v) { seen.push(v); }, configurable: true });",
   "for (var k = 0; k < 3; k++) Q--; seen.join(':');"],
  ["let", "let Q = 1;", "for (var k = 0; k < 4; k++) Q++; for (var k = 0; k < 2; k++) Q--;"],
  ["const", "const Q = 1;", "var thrown = ''; for (var k = 0; k < 2; k++) { try { Q++; } catch (e) { thrown += e.name; } } thrown;"],
  ["deleted", "globalThis.Q = 0;",
   "for (var k = 0; k < 6; k++) { Q++; if (k == 2) { delete globalThis.Q; globalThis.Q = 20; } }"],
  ["made read-only", "globalThis.Q = 0;",
   "for (var k = 0; k < 6; k++) { Q++; if (k == 2) Object.defineProperty(globalThis, 'Q', { writable: false }); }"],
  ["made accessor", "globalThis.Q = 0; var store = 0;",
   "for (var k = 0; k < 6; k++) { Q++; if (k == 2) Object.defineProperty(globalThis, 'Q', { get: function () { return store + 100; }, set: function (v) { store = v; }, configurable: true }); }"],
  ["shadowed by let", "globalThis.Q = 0;",
   "var threw = ''; for (var k = 0; k < 6; k++) { Q++; if (k == 2) { try { $262.evalScript('let Q = 50;'); } catch (e) { threw = e.name; } } } threw;"],
  ["value of statement", "var Q = 5;", "Q++;"],
  ["decrement value", "var Q = 5;", "Q--;"],
];
for (var c = 0; c < cases.length; c++) {
  var row = cases[c], name = "q" + c;
  $262.evalScript(row[1].split("Q").join(name));
  var completion;
  try {
    completion = String((0, eval)(row[2].split("Q").join(name)));
  } catch (e) {
    completion = "threw " + e.name;
  }
  print(row[0], completion, String((0, eval)(name)));
}
