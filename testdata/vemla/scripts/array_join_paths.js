// Array.prototype.join and toString over every kind of element: integers at the safe range's
// edges, doubles, -0, strings with surrogate halves joined across the separator, holes with and
// without a prototype getter, accessor elements, objects with toString, nested and cyclic arrays,
// and an element getter that changes the array or triggers a collection mid-join.
var big = Math.pow(2, 53) - 1;
print([0, 1, -1, 42, big, -big, 1e21, 0.5, -0, NaN, Infinity, -Infinity].join(" "));
print(["a", "", "bc", "\u00e9", "\ud83d\ude00"].join());
print(["x\ud83d", "\ude00y"].join(""), ["x\ud83d", "\ude00y"].join("").length);
print(["\ud83d", "\ude00"].join("\ud83d"), ["a", "b"].join("\ude00").length);
print([1, , 3, undefined, null, true, false].join("-"));
var withGetter = [1, 2, 3];
Object.defineProperty(withGetter, 1, { get: function () { return "got"; } });
print(withGetter.join());
Object.defineProperty(Array.prototype, 1, { get: function () { return "proto"; }, configurable: true });
print([0, , 2].join(), [0, 1, 2].join());
delete Array.prototype[1];
print([{ toString: function () { return "obj"; } }, [1, [2, [3]]], { valueOf: function () { return 9; } }].join("|"));
var cyc = [1, 2];
cyc.push(cyc);
print(cyc.join(), String(cyc));
var mutating = [1, 2, 3, 4, 5];
Object.defineProperty(mutating, 1, { get: function () { mutating.length = 3; return "cut"; } });
print(mutating.join());
var growing = [1, 2, 3];
Object.defineProperty(growing, 0, { get: function () { growing.push(4); return "g"; } });
print(growing.join(), growing.length);
var garbage = [];
var churn = [1, 2, 3, 4];
Object.defineProperty(churn, 2, { get: function () { for (var i = 0; i < 200000; i++) garbage = [i, { a: i }]; return "c"; } });
print(churn.join("+"));
var sep = { toString: function () { return "<>"; } };
print([1, 2, 3].join(sep), [].join(), [7].join(), [, ].join(), [null].join());
var longer = [];
for (var i = 0; i < 2000; i++) longer.push(i % 3 ? i : "s" + i);
var joined = longer.join(",");
print(joined.length, joined.slice(0, 30), joined.slice(-30));
print(Array.prototype.join.call({ length: 3, 0: "a", 2: 5 }, "/"), Array.prototype.join.call("xyz", "."));
