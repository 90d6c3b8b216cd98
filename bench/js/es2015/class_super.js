// Derived class instantiation with super calls, fields and super method calls, 100000 times.
class Base {
  constructor(x) { this.x = x; }
  get() { return this.x; }
}
class Derived extends Base {
  y = 1;
  constructor(x) { super(x); }
  get() { return super.get() + this.y; }
}
var s = 0;
for (var i = 0; i < 100000; i++) s = (s + new Derived(i).get()) | 0;
s;
