// The same private identifier resolved again and again from nested classes that declare it or
// not: inner classes shadowing the outer name, classes evaluated in a loop (a new name each
// time, so an old instance fails the brand check), and reads from arrow functions.
class Outer {
  #x = "outer";
  static probe(o) { try { return o.#x; } catch (e) { return e.constructor.name; } }
  static nest() {
    const outer = new Outer();
    class Shadow {
      #x = "shadow";
      static read(o) { try { return o.#x; } catch (e) { return e.constructor.name; } }
    }
    class Through {
      #y = "y";
      static read(o) { try { return o.#x; } catch (e) { return e.constructor.name; } }
    }
    const out = [];
    for (let i = 0; i < 3; i++) {
      out.push(Shadow.read(new Shadow()), Shadow.read(outer), Through.read(outer), Through.read(new Through()),
               Outer.probe(new Shadow()), (() => outer.#x)());
    }
    return out.join(",");
  }
}
print(Outer.nest());
var made = [];
for (var i = 0; i < 4; i++) {
  made.push(class { #v = i; static get(o) { return o.#v; } });
}
var first = new made[0]();
var rows = [];
for (var r = 0; r < 3; r++) {
  rows.push(made.map(function (C) { try { return C.get(first); } catch (e) { return e.constructor.name; } }).join("/"));
  rows.push(made.map(function (C) { return C.get(new C()); }).join("/"));
}
print(rows.join(" "));
