// return() queued while the async generator waits at an await: it runs after the yield that
// follows, through the finally block, which may itself await.
let release;
async function* g() {
  try {
    print('body');
    await new Promise(r => { release = r; });
    print('after await');
    yield 'y1';
    print('unreachable');
  } finally {
    print('finally start');
    await null;
    print('finally end');
  }
}
const it = g();
it.next().then(r => print('next', r.value, r.done));
it.return('R').then(r => print('return', r.value, r.done));
it.next().then(r => print('next2', r.value, r.done));
Promise.resolve().then(() => { print('release'); release(); });
