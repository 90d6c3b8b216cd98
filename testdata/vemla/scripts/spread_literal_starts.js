// Array literals that start with a spread, whose first storage holds the spread's values: empty
// and full batches, elements, holes and further spreads after it, sources of every size class
// around the batch of 256, sources with holes or accessors (the step-by-step path), a spread of
// the literal's own kind of source twice, and literals used as they are built (lengths, pushes,
// writes past the end).
function range(n) { var a = []; for (var i = 0; i < n; i++) a.push(i); return a; }
function show(a) {
  var holes = 0;
  for (var i = 0; i < a.length; i++) if (!(i in a)) holes++;
  return a.length + ":" + (a.length ? a[0] + ".." + a[a.length - 1] : "-") + ":h" + holes;
}
var sizes = [0, 1, 2, 3, 4, 7, 8, 9, 16, 17, 64, 255, 256, 257, 300];
for (var n of sizes) {
  var a = range(n);
  var out = [show([...a]), show([...a, "x"]), show([...a, "x", "y", "z"]), show([...a, , "after hole"]),
             show([...a, ...a]), show([...a, ...[], "e"]), show([...[], ...a])];
  var grown = [...a, "g"];
  grown.push("p");
  grown[grown.length + 2] = "far";
  out.push(show(grown));
  print(n, out.join(" "));
}
// Sources the batch does not take whole: holes, accessors, an own iterator.
var holey = [1, , 3];
print("holey", show([...holey, 4]), [...holey, 4].join());
var getter = [1, 2, 3];
Object.defineProperty(getter, 1, { get() { return "got"; } });
print("getter", [...getter, 4].join());
var own = [1, 2];
own[Symbol.iterator] = function* () { yield "own"; };
print("own", [...own, 3].join());
// The literal's elements after the spread are its own, not the source's.
var src = [1, 2, 3];
var copy = [...src, 4];
copy[0] = "changed";
src.push("later");
print("apart", src.join(), copy.join());
