// for await over async generators while the promise machinery around it changes between rounds:
// Promise.prototype.then patched, Promise.prototype.constructor replaced (a value write and an
// accessor), a thenable and promises of a derived prototype yielded and awaited, rejections, and an
// Object.prototype.then that turns every iterator result into a thenable. Each round runs beside
// a chain of ticks, so the place of every step among other jobs is printed.
const log = [];
const origThen = Promise.prototype.then;
const ctorDesc = Object.getOwnPropertyDescriptor(Promise.prototype, 'constructor');

function ticks(name, n) {
  let p = Promise.resolve();
  for (let i = 1; i <= n; i++) p = p.then(() => log.push(name + i));
  return p;
}

async function* range(n) { for (let i = 0; i < n; i++) yield i; }
async function* awaiting(values) { for (const v of values) yield await v; }

const rounds = [
  ['plain', async () => { let s = 0; for await (const v of range(4)) { log.push('v' + v); s += v; } return s; }],
  ['then patched', async () => {
    let calls = 0;
    Promise.prototype.then = function (f, r) { calls++; return origThen.call(this, f, r); };
    let s = 0;
    try { for await (const v of range(3)) { log.push('v' + v); s += v; } }
    finally { Promise.prototype.then = origThen; }
    return s + '/then calls ' + calls;
  }],
  ['constructor replaced', async () => {
    let s = 0;
    for await (const v of range(2)) s += v;
    Promise.prototype.constructor = function NotPromise() {};
    try { for await (const v of range(3)) { log.push('v' + v); s += v; } }
    finally { Object.defineProperty(Promise.prototype, 'constructor', ctorDesc); }
    for await (const v of range(2)) s += v;
    return s;
  }],
  ['constructor getter', async () => {
    let reads = 0;
    Object.defineProperty(Promise.prototype, 'constructor', { configurable: true, get() { reads++; return Promise; } });
    let s = 0;
    try { for await (const v of range(3)) { log.push('v' + v); s += v; } }
    finally { Object.defineProperty(Promise.prototype, 'constructor', ctorDesc); }
    return s + '/reads ' + (reads > 0);
  }],
  ['thenable', async () => {
    const thenable = { then(f) { log.push('then called'); f('T'); } };
    let out = '';
    for await (const v of awaiting([1, thenable, Promise.resolve(3)])) { log.push('v' + v); out += v; }
    return out;
  }],
  ['derived prototype', async () => {
    // Promises with a prototype of their own below Promise.prototype (class syntax aside).
    const derived = Object.create(Promise.prototype, {
      then: { value(f, r) { log.push('derived.then'); return origThen.call(this, f, r); } },
    });
    const own = (v) => Object.setPrototypeOf(Promise.resolve(v), derived);
    const ctor = Promise.resolve('c');
    ctor.constructor = function Other() {};
    let out = '';
    for await (const v of awaiting([own('a'), own('b'), ctor, 'd'])) { log.push('v' + v); out += v; }
    const direct = await own('e');
    return out + direct;
  }],
  ['rejection', async () => {
    async function* failing() { yield 1; await Promise.reject(new Error('inside')); yield 2; }
    let out = '';
    try { for await (const v of failing()) { log.push('v' + v); out += v; } }
    catch (e) { out += ' caught ' + e.message; }
    try { for await (const v of awaiting([Promise.reject(new Error('awaited'))])) out += v; }
    catch (e) { out += ' caught ' + e.message; }
    const it = range(2);
    const r = await it.throw(new Error('thrown in')).then(() => 'fulfilled', (e) => 'rejected ' + e.message);
    return out + ' / ' + r;
  }],
  ['iterator result thenable', async () => {
    let seen = 0;
    Object.defineProperty(Object.prototype, 'then', {
      configurable: true, writable: true,
      value(f) { seen++; delete Object.prototype.then; log.push('result.then'); f({ value: 'swapped', done: false }); },
    });
    const it = range(3);
    const r1 = await it.next();
    const r2 = await it.next();
    return [r1.value, r2.value, seen].join(',');
  }],
  ['many', async () => {
    let s = 0;
    for await (const v of range(3000)) s += v;
    const made = [];
    for (let i = 0; i < 3; i++) made.push(await Promise.resolve(i));
    return s + ' ' + made.join('');
  }],
];

(async () => {
  for (const [name, body] of rounds) {
    log.length = 0;
    const side = ticks('t', 6);
    const result = await body();
    await side;
    print(name + ': ' + result);
    print('  ' + log.join(' '));
  }
})().catch((e) => print('failed', e));
