function* g(a, b = a, ...r) { var v = yield a; yield* r; return v; }
async function f({x, y: [z] = []}, ...rest) { for (const q of rest) await q; return x + z; }
async function* ag() { for await (const x of g()) yield x; }
const arrow = async (a = 1) => await a;
