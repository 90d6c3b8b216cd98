var r; var p = new Promise(res => { r = res; });
p.then(v => print('first', v)); p.then(v => print('second', v));
print('before'); r(7); print('after');
