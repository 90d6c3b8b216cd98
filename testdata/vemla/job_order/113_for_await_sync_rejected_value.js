// for-await over a sync iterator that yields a rejected promise: the loop rejects and the
// iterator's return is called once; a rejected promise in the done result does not close it.
function makeIter(values, doneValue) {
  let i = 0;
  return {
    [Symbol.iterator]() { return this; },
    next() {
      print('next', i);
      if (i < values.length) return { value: values[i++], done: false };
      return { value: doneValue, done: true };
    },
    return() { print('return called'); return {}; },
  };
}
(async () => {
  try { for await (const v of makeIter([1, Promise.reject(new Error('bad')), 3])) print('v', v); }
  catch (e) { print('caught', e.message); }
  try { for await (const v of makeIter([1], Promise.reject(new Error('final')))) print('w', v); print('w end'); }
  catch (e) { print('caught2', e.message); }
})();
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3')).then(() => print('t4'));
