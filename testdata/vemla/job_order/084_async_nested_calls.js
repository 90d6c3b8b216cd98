async function inner() { print('inner start'); await 0; print('inner end'); return 'i'; }
async function outer() { print('outer start'); var v = await inner(); print('outer end', v); }
outer(); print('sync');
