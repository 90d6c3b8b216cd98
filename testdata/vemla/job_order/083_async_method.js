var o = { async m() { await 0; return this.k; }, k: 'key' };
o.m().then(v => print('v', v));
