// yield* over a sync iterable inside an async generator awaits each value.
async function* g() { const r = yield* [Promise.resolve('p'), 'q']; print('inner result', r); yield 'z'; }
(async () => { for await (const v of g()) print('v', v); print('end'); })();
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3')).then(() => print('t4'));
