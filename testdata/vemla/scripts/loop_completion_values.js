// Completion values of loops in script and eval code: a loop whose value is replaced by a later
// expression statement or loop (with declarations between) is compiled without its loop value;
// the value must still be right wherever it can be read: the last statement, a labelled break
// out of the loop, a loop inside a block, switch or try, and after nested loops.
var cases = [
  "var s = 0; for (var i = 0; i < 3; i++) { s += i; } s * 10;",
  "var s = 0; for (var i = 0; i < 3; i++) { s += i; }",
  "for (var i = 0; i < 3; i++) { i; } var z = 4; 'after';",
  "for (var i = 0; i < 3; i++) { i; } var z = 4;",
  "for (var i = 0; i < 3; i++) { i; } function f() {} ;",
  "for (var i = 0; i < 3; i++) { i + 1; } for (var j = 0; j < 2; j++) { j * 5; }",
  "for (var i = 0; i < 3; i++) { i + 1; } for (var j = 0; j < 0; j++) { j * 5; }",
  "for (var i = 0; i < 3; i++) { i + 1; } while (false) {}",
  "5; for (var i = 0; i < 2; i++) {}",
  "5; for (var i = 0; i < 2; i++) {} 6;",
  "var k = 0; while (k < 4) { k++; } do { k--; } while (k > 2); 'done';",
  "var k = 0; while (k < 4) { k++; }",
  "var n = 0; for (var p in {a: 1, b: 2}) { n++; } for (var q of [1, 2]) { q; } n;",
  "var n = 0; for (var p in {a: 1, b: 2}) { p; }",
  "outer: { for (var i = 0; i < 5; i++) { if (i == 2) break outer; i * 3; } 'unreached'; }",
  "outer: for (var i = 0; i < 3; i++) { for (var j = 0; j < 3; j++) { if (j == 1) continue outer; j + 100; } 'x'; }",
  "{ for (var i = 0; i < 3; i++) { i * 7; } 'block'; }",
  "{ 'before'; for (var i = 0; i < 3; i++) { i * 7; } }",
  "switch (1) { case 1: for (var i = 0; i < 3; i++) { i * 2; } 'case'; }",
  "try { for (var i = 0; i < 3; i++) { i * 2; } 'try'; } finally { }",
  "try { for (var i = 0; i < 3; i++) { if (i == 1) throw i; } 'x'; } catch (e) { 'caught ' + e; }",
  "for (var i = 0; i < 3; i++) { for (var j = 0; j < 2; j++) { i * 10 + j; } 'inner done'; }",
  "for (var i = 0; i < 3; i++) { for (var j = 0; j < 2; j++) { i * 10 + j; } }",
  "for (var i = 0; i < 4; i++) { if (i == 2) break; i; } 'after break';",
  "for (var i = 0; i < 4; i++) { if (i == 2) continue; i; } let w = 1; class C {} 'lexical between';",
  "for (let i = 0; i < 3; i++) { (function () { return i; }); } 'let loop';",
  "for (var i = 0; i < 3; i++) { if (i == 1) { 'one'; } } 'end';",
  "var t = 0; for (;;) { if (++t > 3) break; } t;",
  "if (true) { for (var i = 0; i < 2; i++) { 'in if'; } 'if tail'; }",
  "1; var x = 2;",
  "1; let y = 2;",
  "1; var x2;",
];
for (var c = 0; c < cases.length; c++) {
  var r;
  try { r = String(eval(cases[c])); } catch (e) { r = "threw " + e; }
  print(c, r);
}
// A script-scope loop followed by an expression statement: the loop runs as before.
var total = 0;
for (var i = 0; i < 10; i++) { total += i; }
for (var key in { one: 1, two: 2 }) { total += key.length; }
var m = 0;
while (m < 5) m++;
do { m += 2; } while (m < 10);
print(total, m);
total;
