// Requests queued before the body runs settle in request order, interleaved with other jobs.
async function* g() {
  try { print('start'); const x = yield 1; print('got', x); yield 2; await null; yield 3; }
  finally { print('finally'); }
}
const it = g();
const tick = Promise.resolve().then(() => print('tick1')).then(() => print('tick2')).then(() => print('tick3'));
it.next('a').then(r => print('n1', r.value, r.done));
it.next('b').then(r => print('n2', r.value, r.done));
it.return('R').then(r => print('r', r.value, r.done));
it.next('c').then(r => print('n3', r.value, r.done));
it.throw(new Error('late')).then(r => print('t?', r.value), e => print('t rejected', e.message));
print('sync end');
