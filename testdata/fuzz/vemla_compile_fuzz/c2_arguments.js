function a() { return arguments.length; }
function b() { return () => arguments[0]; }
function c(x = 1) { var x; eval("var y = x"); return y; }
function d(arguments) { return arguments; }
function e(p, p) { "use strict0"; return p; }
function h() { let k = 1; const m = 2; return () => { let s = 0; for (let i = 0; i < 10; i++) s += k + m; return s; }; }
