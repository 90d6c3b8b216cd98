async function f() { try { await Promise.reject('x'); } catch (e) { print('caught', e); } finally { print('finally'); } }
f();
