let a = 1;
function f() {
  throw new TypeError("something broke");
}
f();
