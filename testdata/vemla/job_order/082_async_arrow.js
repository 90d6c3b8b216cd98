var f = async (x) => { await 0; return x * 2; }; f(4).then(v => print('v', v));
