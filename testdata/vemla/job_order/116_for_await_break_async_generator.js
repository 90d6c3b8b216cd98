// break out of a for-await over an async generator awaits its return; the finally block's
// awaits come before the loop's continuation.
async function* g() {
  try { yield 1; yield 2; } finally { print('cleanup'); await null; print('cleanup done'); }
}
(async () => {
  for await (const v of g()) { print('v', v); break; }
  print('after loop');
})();
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3')).then(() => print('t4')).then(() => print('t5'));
