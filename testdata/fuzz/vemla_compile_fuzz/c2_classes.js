class A { #x = 1; static #y = 2; get #p() { return this.#x; } set #p(v) { this.#x = v; } m() { return super.toString() + this.#p; } static { let z = A.#y; globalThis.g = () => z; } }
class B extends A { constructor(...a) { super(...a); this.q = new.target; } [Symbol.iterator]() {} static s = class {}; 'k' = 1; 2 = 3; }
var C = class extends (null) {}; class D extends null {}
