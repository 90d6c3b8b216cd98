f();
function f() {}
let x;
{ x; let x; }
{ let y; }
y;
function g(a = b, b) {}
function h(p = q) { var q; }
function k() { return z; }
let z;
try {} catch (e) {}
try {} catch ({ d = d }) {}
