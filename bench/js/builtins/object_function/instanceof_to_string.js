// instanceof along a three-level chain and Object.prototype.toString tags (ES5).
function A() {}
function B() {}
B.prototype = new A();
function C() {}
C.prototype = new B();
var c = new C();
var arr = [];
var toString = Object.prototype.toString;
var n = 0;
for (var i = 0; i < 300000; i++) {
  if (c instanceof A) n++;
  if (c instanceof C) n++;
  if (toString.call(arr) === '[object Array]') n++;
  if (toString.call(c) === '[object Object]') n++;
}
n;
