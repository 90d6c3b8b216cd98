// Helpers over generators run synchronously between jobs; async functions awaiting in the
// callbacks see the helper already finished.
function* gen() { try { yield 1; yield 2; yield 3; } finally { print('gen finally'); } }
(async () => {
  const found = gen().find(v => v > 1);
  print('found', found);
  await null;
  print('after await', gen().toArray().join());
})();
Promise.resolve().then(() => print('t1')).then(() => print('t2'));
print('sync', gen().reduce((a, b) => a * 10 + b, 0));
