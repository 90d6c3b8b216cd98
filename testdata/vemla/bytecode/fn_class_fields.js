class A { a = 1; [k()] = 2; "s" = 3; 4 = 5; f = function () {}; #g = () => {}; static { var v; function h() { return 1 } function h() { return 2 } } }
(class {});
class B extends (null) {}
class N extends null {}
