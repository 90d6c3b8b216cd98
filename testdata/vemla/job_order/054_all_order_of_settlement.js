var rs = []; var ps = [0, 1, 2].map(i => new Promise(r => rs.push(r)));
Promise.all(ps).then(v => print(v.join()));
rs[2]('c'); rs[0]('a'); rs[1]('b');
