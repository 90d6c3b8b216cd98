async function f(n) { if (n === 0) return 0; return 1 + await f(n - 1); }
f(200).then(v => print('v', v));
