class A { m() { return A; } static s() {} get x() { return 1; } set x(v) {} }
class B extends A { #p = 1; q = this; [k()] = 2; static #s = 3; static { let x = 1; g = () => x; } static { let x = 2; h = () => x; } }
class C { get #a() {} set #a(v) {} static #s = 1 }
var D = class {};
class E extends null {}
