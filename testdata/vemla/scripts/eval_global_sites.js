// Top-level references of a script that holds direct evals: the evals' vars land on the global
// object, so the script's own references see them appear, change and go.
var log = [];
for (var k = 0; k < 3; k++) {
  log.push(typeof late);
  if (k === 0) eval("var late = 'made by eval'");
  if (k === 1) delete globalThis.late;
}
print(log.join(","));

var n = 0;
for (var i = 0; i < 5; i++) n += eval("i * 2");
print(n, i);

{
  // A block holding an eval: its var goes to the global object, a let stays in the eval.
  let inner = "block";
  eval("var fromBlock = inner + '!'; let hidden = 1;");
  print(fromBlock, typeof hidden, inner);
}
print(fromBlock, globalThis.fromBlock);

function f() {
  // The function's own eval shadows the global name inside the function only.
  var before = typeof shadowed;
  eval("var shadowed = 'local'");
  return before + " " + shadowed;
}
var shadowed = "global";
print(f(), shadowed);

var counter = 0;
function bump() { counter++; return counter; }
for (var j = 0; j < 3; j++) eval("bump()");
print(counter, bump());

eval("function madeByEval() { return 'function ' + counter; }");
print(madeByEval());
globalThis.madeByEval = function () { return "replaced"; };
print(madeByEval());

let lexical = "let";
print(eval("lexical"), lexical);
try {
  eval("var lexical = 1");
} catch (err) {
  print(err.constructor.name);
}
print(lexical);
