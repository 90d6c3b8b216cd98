// `new` of classes without constructors: a base class and two derived levels run their default
// constructors (and field initialisers).
class Base { }
class Point extends Base { x = 1; }
class Point3 extends Point { z = 3; }
var sum = 0;
for (var i = 0; i < 200000; i++) {
  sum += new Base() ? 1 : 0;
  sum += new Point().x;
  sum += new Point3().z;
}
sum;
