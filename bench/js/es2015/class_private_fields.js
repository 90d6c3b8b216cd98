// Instantiation of a class with private fields and a private method.
class Point {
  #x;
  #y = 0;
  constructor(x, y) { this.#x = x; this.#y = y; }
  #norm() { return this.#x * this.#x + this.#y * this.#y; }
  norm() { return this.#norm(); }
}
var s = 0;
for (var i = 0; i < 200000; i++) s = (s + new Point(i & 7, 3).norm()) | 0;
s;
