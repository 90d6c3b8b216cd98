async function f() { try { return 'ret'; } finally { await 0; print('cleanup'); } }
f().then(v => print('v', v));
