// Hoisted function declarations of function bodies: each name's last declaration wins and the
// binding holds it before the body runs, with few names and with more than eight (redeclared
// before and after the eighth, shadowing parameters and vars, nested in labels).
function few(a) {
  print("few", typeof f1, f1(), f2(), a());
  function f1() { return "f1 first"; }
  var f2 = function () { return "f2 var"; };
  function a() { return "a function"; }
  function f1() { return "f1 last"; }
  function f2() { return "f2 declared"; }
}
few(1);

function many(p3) {
  print("many", f0(), f1(), f2(), p3(), f4(), f5(), f6(), f7(), f8(), f9(), f10(), f11());
  function f0() { return 0; }
  function f1() { return 1; }
  function f2() { return 2; }
  function p3() { return "p3"; }
  function f4() { return 4; }
  function f1() { return "1b"; }
  function f5() { return 5; }
  function f6() { return 6; }
  function f7() { return 7; }
  function f8() { return 8; }
  lbl: function f9() { return 9; }
  function f2() { return "2b"; }
  function f10() { return 10; }
  function f8() { return "8b"; }
  function f11() { return 11; }
  function f0() { return "0b"; }
  function f11() { return "11b"; }
  var f5;
  print("order", [f0, f1, f2, p3, f4, f5, f6, f7, f8, f9, f10, f11].map(function (f) { return f.name; }).join());
}
many("not a function");

function arguments_named() {
  function arguments() { return "declared arguments"; }
  return typeof arguments === "function" ? arguments() : "object";
}
print(arguments_named());
