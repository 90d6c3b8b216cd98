// Awaits of an async generator's request promise while the only queued job is the await of the
// generator's `yield v`: for await and a plain await of next(), with a "then" getter on
// Object.prototype (read once per result, at the step), a "constructor" getter on
// Promise.prototype (read, which the await must not skip), two requests queued at once, two generators stepped in turn, and a body that
// awaits between its yields. Each round runs alone, then beside a chain of ticks; each starts with
// an await, so the steps after run from the job drain.
const log = [];
const ctorDesc = Object.getOwnPropertyDescriptor(Promise.prototype, 'constructor');

function ticks(name, n) {
  let p = Promise.resolve();
  for (let i = 1; i <= n; i++) p = p.then(() => log.push(name + i));
  return p;
}

async function* range(n, tag) {
  for (let i = 0; i < n; i++) { log.push((tag || 'y') + i); yield i; }
  log.push((tag || 'y') + ' end');
}

const rounds = [
  ['for await alone', async () => {
    await null;
    let s = 0;
    for await (const v of range(3)) { log.push('v' + v); s += v; }
    return s;
  }],
  ['then getter', async () => {
    await null;
    let reads = 0;
    Object.defineProperty(Object.prototype, 'then', {
      configurable: true, get() { reads++; log.push('then read'); return undefined; },
    });
    let s = 0;
    try { for await (const v of range(2)) { log.push('v' + v); s += v; } }
    finally { delete Object.prototype.then; }
    return s + '/reads ' + reads;
  }],
  ['constructor getter', async () => {
    await null;
    let reads = 0;
    Object.defineProperty(Promise.prototype, 'constructor', {
      configurable: true, get() { reads++; return Promise; },
    });
    let s = 0;
    try { for await (const v of range(2)) { log.push('v' + v); s += v; } }
    finally { Object.defineProperty(Promise.prototype, 'constructor', ctorDesc); }
    return s + '/read ' + (reads > 0);
  }],
  ['two requests', async () => {
    await null;
    const it = range(3);
    const p1 = it.next();
    const p2 = it.next();
    const r1 = await p1;
    log.push('r1 ' + r1.value);
    const r2 = await p2;
    log.push('r2 ' + r2.value);
    const r3 = await it.next();
    return [r1.value, r2.value, r3.value, r3.done].join(',');
  }],
  ['two generators', async () => {
    await null;
    const a = range(2, 'a');
    const b = range(2, 'b');
    const out = [];
    for (let i = 0; i < 3; i++) {
      const ra = await a.next();
      const rb = await b.next();
      out.push(ra.done ? '-' : ra.value, rb.done ? '-' : rb.value);
    }
    return out.join('');
  }],
  ['awaits between yields', async () => {
    await null;
    async function* slow() { yield 1; await null; log.push('after await'); yield 2; await Promise.resolve(); yield 3; }
    let s = '';
    for await (const v of slow()) { log.push('v' + v); s += v; }
    return s;
  }],
  ['result kept', async () => {
    await null;
    const it = range(2);
    const p = it.next();
    p.then((r) => log.push('then saw ' + r.value));
    const r = await p;
    log.push('await saw ' + r.value);
    return r.value + ' ' + (await it.next()).value;
  }],
];

// Each round's body starts from a job and is awaited by no other body, so its awaits after the
// first are resumed by the job drain itself.
let chain = Promise.resolve();
for (const n of [0, 5]) {
  for (const [name, body] of rounds) {
    chain = chain.then(() => {
      log.length = 0;
      const side = n ? ticks('t', n) : null;
      return body().then((result) => Promise.resolve(side).then(() => {
        print(name + (n ? ' with ticks: ' : ': ') + result);
        print('  ' + log.join(' '));
      }));
    });
  }
}
chain.catch((e) => print('failed', e));
