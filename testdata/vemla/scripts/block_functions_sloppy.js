// Sloppy block-level functions inside function code: the function's binding moves to the
// enclosing function, starts undefined and receives the function object when its block is entered,
// unless a parameter, let or earlier binding of the name keeps it in its block; strict code,
// async functions and generators never hoist. Script code is not covered here.
function plainBlock() { var before = typeof g; { function g() { return 'g'; } } return [before, typeof g, g()].join(); }
print('block', plainBlock());
function ifNoBraces(x) { var before = typeof k; if (x) function k() { return 1; } return [before, typeof k].join(); }
print('if', ifNoBraces(true), ifNoBraces(false));
function ifElse(x) { if (x) function a() { return 'a1'; } else function a() { return 'a2'; } return a(); }
print('if-else', ifElse(true), ifElse(false));
function switchCase(n) {
  switch (n) { case 1: function s() { return 'one'; } break; default: }
  return typeof s === 'function' ? s() : typeof s;
}
print('switch', switchCase(1));
function nested() { { { function deep() { return 'deep'; } } } return deep(); }
print('nested', nested());
function notEntered() { if (false) { function never() {} } return typeof never; }
print('not entered', notEntered());
function letBlocks() { let q = 1; { function q() {} } return typeof q; }
print('let blocks', letBlocks());
function innerLetBlocks() { { let r = 1; { function r() {} } } return typeof r; }
print('inner let blocks', innerLetBlocks());
function paramBlocks(p) { { function p() {} } return typeof p; }
print('param blocks', paramBlocks(5));
function strictFn() { 'use strict'; { function t() {} } return typeof t; }
print('strict', strictFn());
function callBeforeInside() { { var r = inner(); function inner() { return 'hoisted in block'; } } return r + ' ' + inner(); }
print('call inside', callBeforeInside());
function callBefore() { try { before(); return 'no error'; } catch (e) { return e.constructor.name; } { function before() {} } }
print('call before', callBefore());
function captured() { var get = function () { return typeof cap; }; var b = get(); { function cap() {} } return b + ' ' + get(); }
print('captured', captured());
function loop() { var out = []; for (var i = 0; i < 2; i++) { function lf() { return i; } out.push(lf()); } return out.join() + ' ' + typeof lf; }
print('loop', loop());
function asyncGen() { { async function af() {} function* gf() {} } return typeof af + ' ' + typeof gf; }
print('async/generator', asyncGen());
function repeated() { { function d() { return 1; } function d() { return 2; } } return d(); }
print('repeated', repeated());
function laterVar() { { function lv() { return 'lv'; } } var lv; return typeof lv; }
print('later var', laterVar());
function withEval() { { function ev() { return 'ev'; } } return eval('typeof ev'); }
print('eval', withEval());
function catchBlock() { try { throw 1; } catch (e) { function cf() { return 'cf'; } } return cf(); }
print('catch', catchBlock());
function labelled() { { lab: function lb() { return 'lb'; } } return lb(); }
print('labelled', labelled());
function paramExpr(a = 1) { { function pe() { return a; } } return pe(); }
print('parameter expressions', paramExpr());
var arrow = () => { { function ar() { return 'ar'; } } return ar(); };
print('arrow', arrow());
function* gen() { { function gb() { return 'gb'; } } yield gb(); }
print('generator', gen().next().value);
