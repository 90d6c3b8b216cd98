// Object rest patterns over plain sources of 0 to 40 keys, excluding 0 to 20 of them by name and
// by computed key: the rest's keys, order and values, and a rest from sources with accessors,
// symbols and integer keys (which take the generic copy).
function source(n) { var o = {}; for (var i = 0; i < n; i++) o["k" + i] = i; return o; }
function describe(o) { return Object.keys(o).length + ":" + Object.keys(o).slice(0, 3).join() + ":" + Object.values(o).reduce(function (a, b) { return a + b; }, 0); }
for (var n of [0, 1, 15, 16, 17, 40]) {
  var { ...all } = source(n);
  var { k0, k1, ...rest2 } = source(n);
  var key = "k3";
  var { [key]: third, k5, ...rest3 } = source(n);
  var { k0: a0, k1: a1, k2: a2, k3: a3, k4: a4, k5: a5, k6: a6, k7: a7, k8: a8, k9: a9, k10: b0, k11: b1, k12: b2,
        k13: b3, k14: b4, k15: b5, k16: b6, k17: b7, k18: b8, k19: b9, ...rest20 } = source(n);
  print(n, describe(all), describe(rest2), describe(rest3), describe(rest20), k0, third, b9);
}
var odd = { a: 1, get b() { return "getter"; }, [Symbol("s")]: 3, 2: "two", c: 4 };
var { a, ...oddRest } = odd;
print("odd", JSON.stringify(oddRest), Object.getOwnPropertySymbols(oddRest).length);
