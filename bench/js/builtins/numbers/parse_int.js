// parseInt of short decimal, signed hexadecimal and radix-36 texts and of an integer, 4 * 2.5 * 10^5
// calls (ES5): the per-call cost of a global function on short input.
var s = 0;
for (var i = 0; i < 250000; i++) {
  s += parseInt('12345') + parseInt('  -0x1F') + parseInt('zz9', 36) + parseInt(i);
}
s;
