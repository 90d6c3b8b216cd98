// One private name read and written in a loop on objects where it sits at different offsets
// (objects stamped by other classes' private names first, public keys before and after, frozen
// ones) and on objects that lack it, with collections in between: each read must find the
// name's own slot or throw, whatever object came before.
class Base { constructor(o) { return o; } }
function stamper(count) {
  var src = "return class extends Base {";
  for (var i = 0; i < count; i++) src += " #p" + i + " = " + i + ";";
  src += " static sum(o) { return 0";
  for (var j = 0; j < count; j++) src += " + o.#p" + j;
  return Function("Base", src + "; } };")(Base);
}
class Tag extends Base {
  #t = "t";
  static get(o) { return o.#t; }
  static set(o, v) { o.#t = v; }
}
var objects = [];
for (var n = 0; n < 6; n++) {
  var o = n % 2 ? { before: n } : [];
  var S = stamper(n);
  new S(o);
  new Tag(o);
  o["after" + n] = n;
  if (n === 4) Object.freeze(o);
  objects.push({ o: o, S: S });
}
objects.push({ o: {}, S: null });
var log = [];
for (var r = 0; r < 600; r++) {
  var e = objects[(r * 5) % objects.length];
  var got;
  try { Tag.set(e.o, "v" + r); got = Tag.get(e.o); } catch (err) { got = err.constructor.name; }
  if (r % 50 === 0) {
    log.push(got + ":" + (e.S ? e.S.sum(e.o) : "-"));
    var junk = [];
    for (var k = 0; k < 3000; k++) junk.push({ k: k });
  }
}
print(log.join(" "));
