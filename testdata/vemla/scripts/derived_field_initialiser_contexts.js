// Field initialisers of a derived class with its own constructor run on a frame of their own
// when super() returns: what they see of their context (private names, super properties,
// new.target, the class's scope, eval and arguments-using calls that need environments of
// their own), throws from them caught in the constructor or outside it, and super() returning
// into them from deeper derived chains, over many instances.
"use strict";
var log = [];
class Base { constructor(tag) { this.tag = tag; } who() { return "base"; } }
function needsEnv() { return arguments.length + eval("1"); }
var fail = -1;
class Derived extends Base {
  #secret = 7;
  a = this.#secret + 1;
  b = super.who() + ":" + this.tag;
  c = typeof new.target;
  d = needsEnv(1, 2);
  e = (() => this.a * 2)();
  f = (() => { if (fail === this.tag) throw new Error("field " + this.tag); return "f"; })();
  constructor(tag) {
    try { super(tag); } catch (e) { log.push("inside " + e.message); return { caught: tag }; }
    this.after = this.#secret;
  }
  static peek(o) { return o.#secret; }
}
class Deeper extends Derived { g = this.a + 1; constructor() { super("deep"); this.h = this.g; } }
var out = [];
for (var i = 0; i < 30; i++) {
  fail = i % 7 === 3 ? i : -1;
  var o = new Derived(i);
  if (i < 4 || o.caught !== undefined) out.push(JSON.stringify(o));
}
print(out.join(" "));
print(log.join(","), JSON.stringify(new Deeper()), Derived.peek(new Deeper()));
class Outer extends Base { x = (() => { throw new TypeError("outer"); })(); constructor() { super(0); } }
for (var j = 0; j < 3; j++) { try { new Outer(); } catch (e) { log.push(e.constructor.name + ":" + e.message); } }
print(log.join(","));
