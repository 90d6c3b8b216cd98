// A yield in an async generator awaits its operand first, then yields it: primitives, settled
// and pending promises, thenables and a rejected promise, each resumed from its await straight
// into the yield, interleaved with a then chain and a second generator; a yield inside
// try/finally and a yield* over a sync iterable resume the same way.
function tick(name, n) {
  let p = Promise.resolve();
  for (let i = 1; i <= n; i++) p = p.then(() => print(name + i));
}
async function* values() {
  yield 1;
  yield Promise.resolve(2);
  let resolve;
  const pending = new Promise((r) => { resolve = r; });
  Promise.resolve().then(() => resolve(3));
  yield pending;
  yield { then(r) { print('then called'); r(4); } };
  try {
    yield 5;
    yield Promise.reject(new Error('six'));
  } catch (e) {
    print('caught', e.message);
    yield 7;
  } finally {
    print('finally');
  }
  yield* [8, Promise.resolve(9)];
  return 10;
}
async function* other() {
  for (let i = 0; i < 3; i++) yield 'o' + i;
}
tick('t', 12);
(async () => {
  for await (const v of values()) print('v', v);
  print('values done');
})();
(async () => {
  for await (const v of other()) print(v);
  print('other done');
})();
const it = values();
it.next().then((r) => print('n1', r.value, r.done));
it.next().then((r) => print('n2', r.value, r.done));
it.return('R').then((r) => print('r', r.value, r.done));
it.next().then((r) => print('n3', r.value, r.done));
function* sync() {
  const x = yield 1;
  print('sync got', x);
  yield* [2, 3];
}
const s = sync();
print(s.next().value, s.next('a').value, s.next('b').value, s.next('c').done);
print('sync end');
