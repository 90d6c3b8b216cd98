// Static private accessors declared as a getter and a setter of one name, in either order,
// beside other static and instance private elements; the pair reads and writes through both
// halves, and a lone half still refuses the other direction.
class GetFirst {
  static get #v() { return "got " + this._v; }
  static set #v(x) { this._v = x; }
  static run(x) { this.#v = x; return this.#v; }
}
print(GetFirst.run(1), GetFirst.run("two"));

class SetFirst {
  static set #v(x) { this._v = x * 2; }
  static #other = 5;
  static get #v() { return this._v + this.#other; }
  static run(x) { this.#v = x; return this.#v; }
}
print(SetFirst.run(10));

class Mixed {
  static #a = 1;
  get #i() { return "inst " + this.k; }
  set #i(v) { this.k = v; }
  static get #s() { return Mixed.#a; }
  static #m() { return "m"; }
  static set #s(v) { Mixed.#a = v; }
  static run() {
    Mixed.#s = 7;
    const o = new Mixed();
    o.#i = 3;
    return [Mixed.#s, Mixed.#m(), o.#i].join();
  }
}
print(Mixed.run());

// Accessor names of every spelling, and the function names of each half.
class Names {
  static get #$() { return "dollar"; }
  static set #$(v) { Names.log.push("set $ " + v); }
  static get #_() { return "under"; }
  static set #_(v) { Names.log.push("set _ " + v); }
  static get #\u{6F}() { return "o"; }
  static set #\u{6F}(v) { Names.log.push("set o " + v); }
  static log = [];
  static run() {
    this.#$ = 1; this.#_ = 2; this.#o = 3;
    return [this.#$, this.#_, this.#o, this.log.join("/")].join();
  }
}
print(Names.run());

// Lone halves.
class GetterOnly {
  static get #g() { return 1; }
  static write() { this.#g = 2; }
}
try { GetterOnly.write(); print("no error"); } catch (e) { print(e.constructor.name); }
class SetterOnly {
  static set #s(v) {}
  static read() { return this.#s; }
}
try { SetterOnly.read(); print("no error"); } catch (e) { print(e.constructor.name); }

// The pair lives on the class only: a subclass and an outside object do not have it.
class Base {
  static get #p() { return "p"; }
  static set #p(v) {}
  static read(o) { return o.#p; }
  static write(o) { o.#p = 1; return "wrote"; }
}
class Sub extends Base {}
print(Base.read(Base), Base.write(Base));
for (const target of [Sub, {}]) {
  try { Base.read(target); print("no error"); } catch (e) { print(e.constructor.name); }
  try { Base.write(target); print("no error"); } catch (e) { print(e.constructor.name); }
}
// Compound and logical assignments go through both halves.
class Counter {
  static #n = 0;
  static get #c() { return Counter.#n; }
  static set #c(v) { Counter.#n = v; }
  static run() {
    this.#c += 5;
    this.#c++;
    this.#c ||= 100;
    this.#c &&= this.#c * 2;
    return this.#c;
  }
}
print(Counter.run());
// Object.getOwnPropertyNames shows no private name.
print(Object.getOwnPropertyNames(Counter).sort().join());
