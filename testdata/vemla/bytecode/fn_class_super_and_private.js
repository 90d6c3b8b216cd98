class P { #x = 1; m() { return this.#x + super.toString(); } }
class Q extends P { constructor(a) { super(a); this.#y = a; } #y; get v() { return super["v"]; } }
