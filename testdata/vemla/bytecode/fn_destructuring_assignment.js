var a, b, o = {}, r;
[a, , b = f()] = xs;
({a, b: o.p = 1, ...r} = src);
({x: a} = y);
({} = z);
[o.q = g()] = w;
({[k]: a, c: [b]} = v);
