// A direct eval call at the top level reads "eval" through a kept site. Whatever happens to the
// global binding between calls, each call sees the binding as it is then: the realm's eval
// (a direct eval), another function (an ordinary call with this undefined), an accessor, a
// deleted binding (a ReferenceError), a moved property or a block's let that shadows it.
var x = "global";
var out = [];
var realEval = eval;
function run() { return eval("x"); }
for (var i = 0; i < 3; i++) out.push(eval("x"));
eval = function (s) { return "replaced:" + s + ":" + (this === undefined ? "undef" : typeof this); };
for (var i = 0; i < 2; i++) out.push(eval("x"));
eval = realEval;
out.push(eval("x"));
Object.defineProperty(globalThis, "eval", { get: function () { out.push("getter"); return realEval; }, configurable: true });
out.push(eval("x"));
Object.defineProperty(globalThis, "eval", { value: realEval, writable: true, configurable: true });
out.push(eval("x"));
delete globalThis.eval;
try { eval("x"); out.push("no error"); } catch (e) { out.push(e.constructor.name); }
globalThis.eval = realEval;
out.push(eval("x"));
for (var p = 0; p < 40; p++) globalThis["grow" + p] = p;  // the global object's values move
out.push(eval("x"));
{
  let eval = function (s) { return "block:" + s; };
  for (var i = 0; i < 2; i++) out.push(eval("x"));
}
out.push(eval("x"));
out.push(run());
print(out.join(","));
