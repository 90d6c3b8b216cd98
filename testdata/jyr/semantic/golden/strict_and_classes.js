function sloppy(a, a) {}
function strict() { 'use strict'; }
class A extends B {
  #p;
  static s = 1;
  get g() { return this.#p; }
  set g(v) {}
  constructor() { super(); }
  static { let inStatic; }
}
(class E { m() { E; } });
({ get x() {}, set x(v) {} });
function* gen() { yield 1; }
lbl: for (;;) { break lbl; }
unused: ;
