// Async bodies resumed by the job queue awaiting again beside other jobs: several loops of awaits
// and for awaits at once, a tick chain between them, rejections caught in a loop and one that
// ends the body, a promise shared by an await and then reactions (settled by a later job), a
// thenable, awaits of nested async calls, an async generator that awaits inside its own loop,
// and an await whose promise is settled by a job queued after its resumption would be.
function ticks(name, n) {
  let p = Promise.resolve();
  for (let i = 1; i <= n; i++) p = p.then(() => print(name + i));
  return p;
}

async function* gen(tag, n) {
  for (let i = 0; i < n; i++) {
    print(tag, 'yield', i);
    yield i;
  }
  print(tag, 'done');
}
async function* awaiting(tag, n) {
  for (let i = 0; i < n; i++) yield await Promise.resolve(tag + i);
}

async function forAwait() {
  for await (const v of gen('g', 3)) print('A got', v);
  for await (const v of awaiting('h', 2)) print('A got', v);
  print('A end');
}
async function awaitValues() {
  for (let i = 0; i < 3; i++) print('B', await i, await Promise.resolve('p' + i));
  print('B end');
}
async function rejections() {
  for (let i = 0; i < 3; i++) {
    try {
      await Promise.reject('r' + i);
    } catch (e) {
      print('C caught', e);
    }
  }
  await 0;
  throw new Error('C boom');
}

let resolveShared;
const shared = new Promise((r) => (resolveShared = r));
async function waiter(tag) {
  await null;
  print(tag, 'waiting');
  const v = await shared;
  print(tag, 'got', v);
  await v;
  print(tag, 'after');
}

async function thenable() {
  await null;
  const v = await { then(r) { print('then called'); r(7); } };
  print('thenable', v);
}

async function inner(x) {
  await x;
  return x * 2;
}
async function nested() {
  await 0;
  for (let i = 0; i < 2; i++) print('nested', await inner(i));
}

async function late() {
  await 0;
  let settle;
  const p = new Promise((r) => (settle = r));
  Promise.resolve().then(() => print('late job')).then(() => settle('L'));
  print('late', await p);
}

ticks('t', 12);
forAwait();
awaitValues();
rejections().catch((e) => print('C', e.message));
waiter('w1');
shared.then((v) => print('then1', v));
waiter('w2');
Promise.resolve().then(() => Promise.resolve().then(() => { resolveShared('S'); print('resolved shared'); }));
thenable();
nested();
late();
