// Awaited thenables: then is looked up and called in a job of its own; a thenable that settles
// twice or throws after settling counts its first settlement only.
const log = (s) => print(s);
const t1 = { then(res) { log('then1 called'); res('one'); } };
const t2 = { then(res, rej) { log('then2 called'); rej(new Error('two')); res('ignored'); } };
const t3 = { get then() { log('then3 read'); return (res) => { res('three'); throw new Error('after'); }; } };
(async () => {
  log('a ' + await t1);
  try { await t2; } catch (e) { log('b ' + e.message); }
  log('c ' + await t3);
  log('d ' + await Promise.resolve(t1));
})();
Promise.resolve().then(() => log('x1')).then(() => log('x2')).then(() => log('x3')).then(() => log('x4')).then(() => log('x5'));
log('sync end');
