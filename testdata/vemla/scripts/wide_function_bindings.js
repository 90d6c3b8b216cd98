// Functions with many local bindings (more than a short list holds), nested in one another: the
// inner ones shadow some outer names, read others through closures, and keep loop bindings that
// closures capture. Each name must read its own binding, never a same-named one of another body.
function outer(a, b, c) {
  var v0 = a, v1 = b, v2 = c, v3 = 3, v4 = 4, v5 = 5, v6 = 6, v7 = 7, v8 = 8, v9 = 9;
  let l0 = "l0", l1 = "l1", l2 = "l2";
  const k = 100;
  function inner(v3, v4) {
    var w0 = 10, w1 = 11, w2 = 12, w3 = 13, w4 = 14, w5 = 15, w6 = 16, w7 = 17, w8 = 18, w9 = 19;
    let l0 = "inner-l0";
    const fns = [];
    for (let i = 0; i < 3; i++) fns.push(() => i + w0 + v1);
    let s = 0;
    for (const f of fns) s += f();
    return [v0, v3, v4, w0 + w9, l0, l1, s, w1 + w2 + w3 + w4 + w5 + w6 + w7 + w8].join(",");
  }
  const arrow = (v5, x) => {
    let y0 = 1, y1 = 2, y2 = 3, y3 = 4, y4 = 5, y5 = 6, y6 = 7, y7 = 8, y8 = 9, y9 = 10;
    return [v5, x, v6, k, y0 + y9, l2].join(",");
  };
  let caught;
  try {
    throw v9;
  } catch (v8) {
    caught = v8 + v7;
  }
  let total = 0;
  for (let v1 = 0; v1 < 4; v1++) total += v1;
  for (const v2 of [1, 2, 3]) total += v2 * 10;
  class K {
    m(v0) {
      let z0 = 0, z1 = 1, z2 = 2, z3 = 3, z4 = 4, z5 = 5, z6 = 6, z7 = 7, z8 = 8, z9 = 9;
      return v0 + z9 + v2;
    }
  }
  print(inner(30, 40));
  print(arrow(50, 60));
  print(caught, total, v1, v2, new K().m(1000));
  v0 = "changed";
  print(inner(31, 41));
  return [v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, l0, l1, l2].join(" ");
}
print(outer("A", "B", "C"));

// A body that grows past the short list, then releases block bindings and declares new ones.
function blocks() {
  var p0 = 0, p1 = 1, p2 = 2, p3 = 3, p4 = 4, p5 = 5, p6 = 6, p7 = 7;
  const out = [];
  {
    let q = "first", r = "r1";
    out.push(q, r, p7);
  }
  {
    let q = "second", p0 = "shadow";
    out.push(q, p0);
  }
  {
    const q = () => p1 + p2;
    out.push(q());
  }
  out.push(p0 + p3 + p4 + p5 + p6);
  return out.join("|");
}
print(blocks());
