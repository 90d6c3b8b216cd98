// Every read of Promise.prototype's "constructor" (an accessor here, for the whole script), logged
// as C(label) with the label of the promise it was read on: promises the script holds are named,
// the ones only the engine holds (a for await's step, an await inside yield*) show as "?". Awaits
// of promises (one with an own "constructor") and of other values; for await over an async
// generator: its first step from the script and from the job drain, later steps, the last one;
// yielded and returned promises; a break (the await of return()'s promise); return() and throw()
// in each generator state; three requests queued at once; yield*; a for await over an array; the
// getter put back after a stretch of plain reads. The driver awaits each round's promise, which
// reads its "constructor" too: C(round). No promise's then is called here (then derives an
// intrinsic promise without reading "constructor").
const log = [];
const names = new Map();
const name = (p, label) => { names.set(p, label); return p; };
const plain = Object.getOwnPropertyDescriptor(Promise.prototype, 'constructor');
const logged = {
  configurable: true,
  get() { log.push('C(' + (names.get(this) || '?') + ')'); return Promise; },
};
Object.defineProperty(Promise.prototype, 'constructor', logged);

async function* range(n, tag = 'y') {
  for (let i = 0; i < n; i++) { log.push(tag + i); yield i; }
  log.push(tag + ' end');
}

async function* guarded() {
  try { log.push('g start'); yield 1; log.push('g after yield'); yield 2; }
  catch (e) { log.push('g caught ' + e); yield 'c'; }
  finally { log.push('g finally'); }
}

// A request's outcome as text; the round awaits the promise of this async function: C(outcome).
async function settled(p, label) {
  try { const r = await name(p, label); return label + ' ' + r.value + '/' + r.done; }
  catch (e) { return label + ' threw ' + e; }
}
const outcome = (p, label) => name(settled(p, label), 'outcome');

const rounds = [
  ['await', async () => {
    const out = [await name(Promise.resolve(1), 'fulfilled')];
    let settle;
    const pending = name(new Promise((f) => { settle = f; }), 'pending');
    (async () => { await null; log.push('settle'); settle(2); })();
    out.push(await pending);
    out.push(await 3);
    out.push(await { then(f) { log.push('thenable.then'); f(4); } });
    const rejected = name(Promise.reject(new Error('no')), 'rejected');
    try { await rejected; } catch (e) { out.push(e.message); }
    async function inner() { log.push('inner'); await null; return 5; }
    out.push(await name(inner(), 'inner'));
    // An own "constructor" of the promise itself, read instead of the prototype's.
    const own = Promise.resolve('own');
    Object.defineProperty(own, 'constructor', { get() { log.push('C(own property)'); return Promise; } });
    out.push(await own);
    return out.join(',');
  }],
  ['for await from the script', async () => {
    let s = 0;
    for await (const v of range(3)) { log.push('v' + v); s += v; }
    return s;
  }],
  ['for await from the job drain', async () => {
    await null;
    log.push('after await null');
    let s = 0;
    for await (const v of range(3)) { log.push('v' + v); s += v; }
    return s;
  }],
  ['yielded and returned promises', async () => {
    async function* promises() {
      for (let i = 0; i < 2; i++) { log.push('y' + i); yield name(Promise.resolve(i), 'yielded' + i); }
      log.push('return');
      return name(Promise.resolve('r'), 'returned');
    }
    let s = '';
    for await (const v of promises()) { log.push('v' + v); s += v; }
    return s;
  }],
  ['break', async () => {
    let s = 0;
    for await (const v of guarded()) { log.push('v' + v); s += v; break; }
    log.push('after loop');
    return s;
  }],
  ['return()', async () => {
    const out = [];
    const a = range(2, 'a');
    log.push('return at start');
    out.push(await outcome(a.return(name(Promise.resolve('x'), 'arg at start')), 'start'));
    log.push('return at completed');
    out.push(await outcome(a.return(name(Promise.resolve('y'), 'arg at completed')), 'completed'));
    out.push(await outcome(a.return('plain'), 'completed plain'));
    const b = guarded();
    out.push(await outcome(b.next(), 'next'));
    log.push('return at yield');
    out.push(await outcome(b.return(name(Promise.resolve('z'), 'arg at yield')), 'yield'));
    const c = guarded();
    out.push(await outcome(c.next(), 'next'));
    out.push(await outcome(c.return('plain'), 'yield plain'));
    return out.join(', ');
  }],
  ['throw()', async () => {
    const out = [];
    const a = range(2, 'a');
    log.push('throw at start');
    out.push(await outcome(a.throw('e1'), 'start'));
    log.push('throw at completed');
    out.push(await outcome(a.throw('e2'), 'completed'));
    const b = guarded();
    out.push(await outcome(b.next(), 'next'));
    log.push('throw at yield');
    out.push(await outcome(b.throw('e3'), 'yield'));
    out.push(await outcome(b.next(), 'next'));
    return out.join(', ');
  }],
  ['queued requests', async () => {
    const it = range(2);
    const p1 = name(it.next(), 'next1');
    const p2 = name(it.next(), 'next2');
    const p3 = name(it.next(), 'next3');
    const r = [await p2, await p1, await p3];
    return r.map((x) => x.value + '/' + x.done).join(',');
  }],
  ['yield*', async () => {
    async function* outer() { log.push('outer'); const r = yield* range(2, 'inner'); log.push('delegated ' + r); }
    let s = 0;
    for await (const v of outer()) { log.push('v' + v); s += v; }
    return s;
  }],
  ['for await over an array', async () => {
    let s = '';
    for await (const v of [name(Promise.resolve('a'), 'element a'), 'b']) { log.push('v' + v); s += v; }
    return s;
  }],
  ['getter again after plain reads', async () => {
    // The plain data property back for a while (nothing logged), then the getter again.
    const steps = async (tag) => {
      for await (const v of range(2, tag)) log.push('v' + v);
      return (await name(Promise.resolve(tag), tag + ' awaited')) + ' ' + (await name(range(1).return(tag), tag + ' return')).value;
    };
    Object.defineProperty(Promise.prototype, 'constructor', plain);
    const out = [await name(steps('p'), 'steps'), await name(steps('q'), 'steps')];
    Object.defineProperty(Promise.prototype, 'constructor', logged);
    out.push(await name(steps('g'), 'steps'));
    return out.join(', ');
  }],
];

(async () => {
  for (const [label, body] of rounds) {
    log.length = 0;
    try {
      const result = await name(body(), 'round');
      print(label + ': ' + result);
    } catch (e) {
      print(label + ' failed: ' + e);
    }
    print('  ' + log.join(' '));
  }
})();
