async function f() { await 0; throw new Error('later'); }
f().catch(e => print('e', e.message)); print('sync');
