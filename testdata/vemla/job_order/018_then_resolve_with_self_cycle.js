var r; var p = new Promise(res => { r = res; });
r(p);
p.then(() => print('no'), e => print(e instanceof TypeError));
