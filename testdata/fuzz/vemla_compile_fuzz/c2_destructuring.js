function f(o, xs) { let {a, b: {c = 1} = {}, [o.k]: d, ...rest} = o; var [e, , f = () => 0, ...g] = xs; [o.p, [o.q = 2], ...o.r] = xs; ({a, x: o.y = 3, ...o.z} = o); return [a, c, d, rest, e, f, g]; }
let [{0: m, "1": n, 1.5: p, 2n: q, 1e21: r}] = [[]];
