// A throw from the body rejects its request; the queued requests after it complete as done.
async function* g() { yield 'a'; throw new Error('boom'); }
const it = g();
const p = [it.next(), it.next(), it.next(), it.return('x'), it.next()];
p.forEach((q, i) => q.then(r => print('ok', i, r.value, r.done), e => print('err', i, e.message)));
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3')).then(() => print('t4'));
