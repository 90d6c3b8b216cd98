// Eval code and dynamic function text made from strings holding lone surrogates keep them: in
// string literals (beside escapes, which pair with them), templates (cooked and raw), regular
// expression literals and the function's source text; a lone surrogate anywhere else is a
// SyntaxError. An eval whose text is one directive gives the directive's string, lone surrogate
// escapes included.
function units(s) { var o = []; for (var i = 0; i < s.length; i++) o.push(s.charCodeAt(i).toString(16)); return o.join(","); }
function show(src) {
  try { var v = eval(src); print(JSON.stringify(src), "->", typeof v == "string" ? units(v) + " " + (v === "\u{10000}") : String(v)); }
  catch (e) { print(JSON.stringify(src), "->", e.name); }
}
show("'\ud800\\udc00'");
show("'\\ud800\udc00'");
show("'\\n\ud800'");
show("`\ud800\\u{dc00}`");
show("`\\ud800${''}\udc00`");
show("String.raw`\ud800\\n`");
show("`a\ud800`");
show("/\ud800/.source");
show("/\ud800/u.test('\ud800')");
show("/[\ud800]/.test('\ud800')");
show("/\\ud800\udc00/u.test('\u{10000}')");
show("// \ud800\n1");
show("/* \udc00 */ 2");
show("\ud800");
show("var a\ud800 = 1");
show("'a' \ud800");
show("/a/\ud800");
show("({'\ud800': 1})['\ud800']");
show("(function () { return '\ud800'; }).toString()");
show("'\ud800'");
show("'\ud800'");
show("'\\ud800\ud800\udc00'");
print(units(Function("return '\udc00';")()), units(Function("a = '\ud800'", "return a;")()));
try { Function("\ud800", "return 1"); } catch (e) { print("param", e.name); }
print(units(Function("return `\ud800`")()), String(Function("return '\ud801'")).length);
print(units(new Function("x", "return x + '\ud800'")("\udc00")));
print(units(eval("var q = '\ud800\\udc00'; q")));
print(units(eval("'\ud800\\udc00'")));
print(units(eval("'\\udc00'")));
print(units(eval("'x\\udc00'")));
print(units(eval("'\\ud800\\u{dc00}'")));
// Every code unit after a backslash in a regular expression literal of eval code.
var bad = [];
for (var cu = 0xd7f0; cu <= 0xe010; ++cu) {
  var xx = "a\\" + String.fromCharCode(cu);
  var r;
  try { r = eval("/" + xx + "/"); } catch (e) { bad.push(cu.toString(16) + " " + e.name); continue; }
  if (r.source !== xx) bad.push(cu.toString(16));
}
print("regexp sources differing:", bad.length, bad.slice(0, 5).join(";"));
var cached = [];
for (var k = 0; k < 3; k++) cached.push(units(eval("'\ud83d' + '\\ude00'")), units(eval("'\\ud83d\ude00'")));
print(cached.join(" "));
