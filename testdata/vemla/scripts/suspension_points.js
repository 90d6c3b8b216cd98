// Yield and await at each place they suspend from: a generator stepped by built-ins (Array.from,
// Map, Promise.all: the step's own run) and by for-of and next (an inline frame), yield* delegation, yields in
// try/finally closed early; awaits of values, of fulfilled and rejected promises and of thenables
// in async bodies that interleave (the job order), rejections caught at the await and thrown out
// of it, awaits inside loops and finally blocks, and async generators driven by for await and by
// next calls, with awaits and yields inside them and errors thrown through both. A for await's
// next call takes no argument, whatever value its body or a continue leaves.
function* count(n) { for (var i = 0; i < n; i++) yield i; }
function* guarded(n) { try { for (var i = 0; i < n; i++) yield i; } finally { print("closed", n); } }
function* delegate() { yield "a"; var r = yield* count(3); yield "b" + r; return "done"; }

print("from", Array.from(count(10), function (x) { return x * 2; }).join());
print("map", Array.from(new Map(Array.from(guarded(3), function (x) { return [x, "v" + x]; })).values()).join());
print("delegated", Array.from(delegate()).join());
var viaNext = [], g = delegate(), r;
while (!(r = g.next("sent")).done) viaNext.push(r.value);
print("next", viaNext.join(), r.value);
for (var x of guarded(5)) { if (x === 2) break; }
try {
  Array.from(guarded(5), function (x) { if (x === 3) throw "stop at " + x; return x; });
} catch (e) { print("from threw", e); }
function* thrower() { yield 1; throw "inside"; }
try { for (var y of thrower()) print("got", y); } catch (e) { print("for-of caught", e); }
try { Array.from(thrower()); } catch (e) { print("from caught", e); }
Promise.all(count(3)).then(function (a) { print("all", a.join()); });

var thenable = { then: function (resolve) { print("then called"); resolve("from thenable"); } };
async function awaits(tag) {
  var v = await 1;
  print(tag, "value", v);
  v = await Promise.resolve(2);
  print(tag, "fulfilled", v);
  try { await Promise.reject("no"); } catch (e) { print(tag, "caught", e); }
  v = await thenable;
  print(tag, "thenable", v);
  for (var i = 0; i < 3; i++) v = (await i) + v;
  print(tag, "loop", v);
  try { return "ret"; } finally { print(tag, "finally", await "in finally"); }
}
async function rejects() { await null; await Promise.reject(new Error("out")); print("not reached"); }
awaits("A").then(function (v) { print("A settled", v); });
awaits("B").then(function (v) { print("B settled", v); });
rejects().catch(function (e) { print("rejects", e.message); });
Promise.resolve().then(function () { print("job 1"); }).then(function () { print("job 2"); });

async function* agen(n) {
  for (var i = 0; i < n; i++) {
    var got = yield await Promise.resolve(i * 10);
    if (got !== undefined) print("agen got", got);
  }
  try { yield "last"; } finally { print("agen finally"); }
}
(async function () {
  var seen = [];
  for await (var v of agen(3)) seen.push(v);
  print("for await", seen.join());
  var it = agen(2);
  print("agen next", JSON.stringify(await it.next()), JSON.stringify(await it.next("x")));
  print("agen return", JSON.stringify(await it.return("early")));
  async function* broken() { yield 1; await Promise.reject("agen threw"); }
  try { for await (var w of broken()) print("broken", w); } catch (e) { print("for await caught", e); }
  for await (var z of agen(5)) { if (z === 10) break; }
  print("after break");
  var counts = [];
  var custom = {};
  custom[Symbol.asyncIterator] = function () {
    var i = 0;
    return { next: function () { counts.push(arguments.length); return Promise.resolve({ value: i, done: i++ >= 3 }); } };
  };
  for await (var q of custom) { q + 1; if (q === 1) continue; counts.length; }
  for await (var q2 of agen(2)) { q2 * 2; if (q2 === 0) continue; }
  print("next argument counts", counts.join());
})();
print("script end");
