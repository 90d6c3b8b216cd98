// vemla-compile: --no-completion-values
// Private names inside optional chains: the ?. test exits before the private reference is made.
class C {
  #x = 1;
  #m() { return 2; }
  read(o) { return o?.#x; }
  deep(o) { return o?.inner.#x; }
  call(o) { return o?.#m(); }
}
