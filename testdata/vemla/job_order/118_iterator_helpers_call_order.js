// The eager helpers read next once, call it per step, and close the iterator only when they
// stop early or the callback throws; the order of every observable step is printed.
function counter(n) {
  let i = 0;
  const it = Object.create(Iterator.prototype);
  Object.defineProperty(it, 'next', { get() { print('get next'); return () => { print('next', i); return i < n ? { value: i++, done: false } : { value: 'end', done: true }; }; } });
  it.return = () => { print('return'); return {}; };
  return it;
}
print('some', counter(5).some(v => v === 2));
print('every', counter(3).every(v => v < 5));
print('find', counter(5).find(v => v === 1));
print('reduce', counter(4).reduce((a, v, k) => { print('r', a, v, k); return a + v; }));
print('toArray', counter(3).toArray().join());
counter(2).forEach((v, k) => print('each', v, k));
try { counter(3).forEach(v => { if (v === 1) throw new Error('stop'); }); } catch (e) { print('caught', e.message); }
try { counter(3).some(42); } catch (e) { print(e.constructor.name); }
Promise.resolve().then(() => print('job'));
