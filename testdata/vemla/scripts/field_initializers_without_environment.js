// Field initialisers that read only this run without an environment of their own; beside them,
// initialisers with arrow this, super, new.target and eval keep theirs. Both through default
// constructors, derived constructors' super() and classes nested in functions.
var seen = [];
function outer(tag) {
  var local = tag + '-local';
  class Base {
    a = 1;
    b = this.a + 1;
    c = local;
    d = Base.name + ':' + typeof Base;
    e = function () { return this; };
    f = () => this.b;
    #p = this.b * 10;
    g = this.#p + 1;
    static count = 0;
    h = ++Base.count;
    readP() { return this.#p; }
  }
  class Mid extends Base {
    m1 = this.b + this.g;
    m2 = super.readP();
    m3 = new.target;
    m4 = eval('this.m1 + 1');
    m5 = [1, 2].map((x) => x + this.m1).join();
    m6 = (class { k = 5; }).name.length;
  }
  class Leaf extends Mid {
    constructor(x) { super(); this.x = x; }
    l = this.m1 * 2;
  }
  class Plain extends Mid { p = this.h; }
  class Own { q = local + ':' + this.constructor.name; r = typeof tag; }
  class OwnLeaf extends Own { s = this.q + '!'; }
  seen.push(describe(new OwnLeaf()));
  return [new Base(), new Mid(), new Leaf('x'), new Plain(), Base];
}
function describe(o) {
  return Object.keys(o).map(function (k) {
    var v = o[k];
    if (typeof v === 'function') v = 'fn:' + (v.call('recv') === 'recv' ? 'own this' : String(v()));
    return k + '=' + v;
  }).join(',');
}
var made = outer('one');
for (var i = 0; i < 4; i++) print(describe(made[i]));
print(made[0].readP(), made[4].count, seen.join(' | '));
var again = outer.call({ notThis: true }, 'two');
print(describe(again[2]));

// An initialiser that throws leaves the constructor, and later objects are whole.
var fail = true;
class T { a = 1; b = (function () { if (fail) throw new RangeError('init'); return 2; })(); c = this.b + 1; }
try { new T(); } catch (e) { print(e.constructor.name, e.message); }
fail = false;
print(describe(new T()));
class U extends T { u = this.c * 2; }
print(describe(new U()));

// Many instances across collections.
class V { a = this; b = [this.a === this]; n = V.made = (V.made || 0) + 1; }
class W extends V { w = this.b[0] && this.n; }
var total = 0;
for (var j = 0; j < 30000; j++) total += new W().w;
print(total, V.made);
