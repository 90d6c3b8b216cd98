
class A { #x = 1; static #s = 2; #m() { return this.#x; } constructor(v) { this.v = v; } get() { return this.#m() + A.#s; } static has(o) { return #x in o; } } new A(1).get() + A.has({})