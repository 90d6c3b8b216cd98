// A var declaration's initialiser inside a with body assigns through the object environment:
// the object's property when it has one, the hoisted var otherwise.
function simple() {
  var o = {g: 1, h: 2};
  with (o) {
    var g = 10;
    var h;
    h = 20;
    var missing = 30;
  }
  return [g, h, missing, o.g, o.h, "missing" in o].join();
}
print("simple", simple());

function patterns() {
  var o = {a: 1, b: 2, c: 3, d: 4};
  with (o) {
    var {a, b: [b]} = {a: "A", b: ["B"]};
    var [c = "C", d = "D"] = [undefined, "dd"];
    var e = "E", f = function () {};
  }
  return [a, b, c, d, e, typeof f, o.a, o.b, o.c, o.d, f.name].join();
}
print("patterns", patterns());

function loops() {
  var o = {i: 0, k: "", v: 0};
  var log = [];
  with (o) {
    for (var i = 5; i < 7; i++) log.push(i);
    for (var k in {x: 1, y: 2}) log.push(k);
    for (var v of [7, 8]) log.push(v);
    for (var [p, q] of [[1, 2]]) log.push(p + q);
  }
  return [log, i, k, v, p, q, o.i, o.k, o.v].join("|");
}
print("loops", loops());

function shadowedByLet() {
  var o = {x: "obj"};
  var r = [];
  with (o) {
    {
      let x = "let";
      r.push(x);
    }
    var x = "var";
    r.push(x);
  }
  r.push(o.x);
  return r.join();
}
print("shadowedByLet", shadowedByLet());

function nestedFunctions() {
  var o = {n: "obj"};
  with (o) {
    var inner = function () {
      var n = "inner";
      return n;
    };
    var arrow = () => {
      var n = "arrow";
      return n;
    };
    var r = [inner(), arrow(), n];
  }
  return [r, o.n, typeof n].join();
}
print("nestedFunctions", nestedFunctions());

function* gen() {
  var o = {y: 0};
  with (o) {
    var y = yield 1;
  }
  yield [y, o.y].join();
}
var it = gen();
it.next();
print("generator", it.next("sent").value);

function afterDelete() {
  var o = {z: 1};
  with (o) {
    delete o.z;
    var z = "local";
  }
  return [z, "z" in o].join();
}
print("afterDelete", afterDelete());

var top = {t: 1};
with (top) {
  var t = 2;
  for (var u in {w: 1}) {}
}
print("script", t, top.t, u);

function withoutWith(a) {
  var b = a + 1;
  for (var c = 0; c < 2; c++) b += c;
  return b;
}
print("withoutWith", withoutWith(1));

function unscopable() {
  var o = {s: 1, [Symbol.unscopables]: {s: true}};
  with (o) {
    var s = 2;
  }
  return [s, o.s].join();
}
print("unscopable", unscopable());
