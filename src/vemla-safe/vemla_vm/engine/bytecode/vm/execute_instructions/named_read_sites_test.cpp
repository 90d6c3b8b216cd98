// Named reads and method reads at one site over many shapes, while the objects behind the
// site's entries change: prototypes, deletions, defineProperty (accessors, read-only values),
// proxies, dictionary objects and collections. Every case reads through the same site in a loop,
// so a stale entry would answer; each runs with every tier on, with the caches and sites off,
// and with the inline calls off too.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(NamedReadSites, ManyShapesAtOneSite) {
  const Case table[] = {
      // Six shapes with x at six offsets, more than a site keeps: each read still finds its own.
      {"function g(o) { return o.x; } var os = [{x: 1}, {a: 0, x: 2}, {a: 0, b: 0, x: 3}, {a: 0, b: 0, c: 0, x: 4}, "
       "{a: 0, b: 0, c: 0, d: 0, x: 5}, {y: 9}]; var s = ''; "
       "for (var r = 0; r < 3; r++) for (var i = 0; i < os.length; i++) s += g(os[i]) + ','; s",
       "\"1,2,3,4,5,undefined,1,2,3,4,5,undefined,1,2,3,4,5,undefined,\""},
      // Own, inherited from the prototype, from the prototype's prototype and absent, at one site.
      {"var top = {x: 'top'}; var mid = Object.create(top); var a = Object.create(mid); var b = Object.create({}); "
       "mid.y = 1; var own = {x: 'own'}; function g(o) { return o.x; } var s = ''; "
       "for (var i = 0; i < 3; i++) s += g(own) + g(a) + g(mid) + g(b) + ';'; s",
       "\"owntoptopundefined;owntoptopundefined;owntoptopundefined;\""},
  };
  ALL_TIERS_TABLE(table);
}

TEST(NamedReadSites, PrototypeChanges) {
  const Case cases[] = {
      // A method replaced on the prototype, then shadowed on an object between.
      {"function A() {} A.prototype.m = function () { return 'a'; }; function B() {} B.prototype = new A(); "
       "var b = new B(); function call(o) { return o.m(); } var s = call(b) + call(b); "
       "A.prototype.m = function () { return 'A'; }; s += call(b); "
       "B.prototype.m = function () { return 'B'; }; s += call(b); b.m = function () { return 'own'; }; s + call(b)",
       "\"aaABown\""},
      // The receiver's prototype swapped, and a prototype's own prototype swapped above it.
      {"var p = {v: 1}, q = {v: 2}; var o = Object.create(p); function g(x) { return x.v; } var s = [g(o), g(o)]; "
       "Object.setPrototypeOf(o, q); s.push(g(o)); var r = {v: 3}; var top = Object.create(r); "
       "Object.setPrototypeOf(q, top); delete q.v; s.push(g(o)); r.v = 4; s.push(g(o)); s.join()",
       "\"1,1,2,3,4\""},
      // A key absent on the chain, then added to the prototype, to Object.prototype, then own.
      {"function C() { this.k = 0; } var c = new C(); function g(x) { return x.late; } var s = [g(c), g(c)]; "
       "Object.prototype.late = 'op'; s.push(g(c)); C.prototype.late = 'proto'; s.push(g(c)); c.late = 'own'; "
       "s.push(g(c)); delete Object.prototype.late; s.push(g(new C())); s.join()",
       "\",,op,proto,own,proto\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(NamedReadSites, DeletionsAndRedefinitions) {
  const Case cases[] = {
      // An own key deleted, re-added at another offset; an inherited one deleted so the next
      // holder up answers.
      {"var o = {a: 1, b: 2, c: 3}; function g(x) { return x.b; } var s = [g(o), g(o)]; delete o.b; s.push(g(o)); "
       "o.b = 5; s.push(g(o)); delete o.a; s.push(g(o)); var top = {b: 'top'}; var mid = Object.create(top); "
       "mid.b = 'mid'; var low = Object.create(mid); s.push(g(low)); s.push(g(low)); delete mid.b; s.push(g(low)); s.join()",
       "\"2,2,,5,5,mid,mid,top\""},
      // A data property turned into a getter, own and on the prototype; a read-only value
      // redefined with a new value; a getter turned back into data.
      {"var o = {v: 1}; function g(x) { return x.v; } var s = [g(o), g(o)]; "
       "Object.defineProperty(o, 'v', {get: function () { return 'got'; }, configurable: true}); s.push(g(o)); "
       "Object.defineProperty(o, 'v', {value: 'data', writable: false, configurable: true}); s.push(g(o)); "
       "Object.defineProperty(o, 'v', {value: 'again'}); s.push(g(o)); "
       "var p = {w: 1}; var k = Object.create(p); function h(x) { return x.w; } s.push(h(k)); s.push(h(k)); "
       "Object.defineProperty(p, 'w', {get: function () { return 'pg'; }}); s.push(h(k)); s.join()",
       "\"1,1,got,data,again,1,1,pg\""},
      // Objects made by one constructor whose later instances lose a key: the site sees both.
      {"function P(i) { this.a = i; this.b = i * 2; } var list = []; for (var i = 0; i < 6; i++) list.push(new P(i)); "
       "delete list[2].a; delete list[4].b; var s = 0; for (var r = 0; r < 3; r++) for (var j = 0; j < 6; j++) "
       "s += (list[j].a || 0) + (list[j].b || 0); s",
       "105"},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(NamedReadSites, ProxiesAndDictionaries) {
  const Case cases[] = {
      // One site meets ordinary objects and a proxy in turn.
      {"var t = {x: 't'}; var p = new Proxy(t, {get: function (o, k) { return 'trap' + k; }}); "
       "function g(o) { return o.x; } var s = ''; for (var i = 0; i < 4; i++) s += g({x: i}) + g(p) + g(t); s",
       "\"0trapxt1trapxt2trapxt3trapxt\""},
      // A proxy as a prototype: the read through the chain reaches its trap.
      {"var p = new Proxy({}, {get: function (o, k) { return 'from ' + k; }}); var o = Object.create(p); o.own = 1; "
       "function g(x) { return x.z; } [g(o), g(o), g({z: 1}), g(o)].join()",
       "\"from z,from z,1,from z\""},
      // A dictionary object (many keys added and deleted) read at one site while its keys change.
      {"var d = {}; for (var i = 0; i < 200; i++) d['k' + i] = i; for (var i = 0; i < 200; i += 2) delete d['k' + i]; "
       "function g(o) { return o.k7; } var s = [g(d), g(d)]; delete d.k7; s.push(g(d)); d.k7 = 'back'; s.push(g(d)); "
       "d.k1 = 'one'; delete d.k3; s.push(g(d)); s.push(d.k1); s.join()",
       "\"7,7,,back,back,one\""},
      // A method of a dictionary prototype replaced while calls go through the site.
      {"var proto = {}; for (var i = 0; i < 100; i++) proto['m' + i] = function () { return 0; }; "
       "proto.run = function () { return 'first'; }; var o = Object.create(proto); function call(x) { return x.run(); } "
       "var s = [call(o), call(o)]; proto.run = function () { return 'second'; }; s.push(call(o)); delete proto.run; "
       "s.push(typeof o.run); s.join()",
       "\"first,first,second,undefined\""},
  };
  ALL_TIERS_TABLE(cases);
}

// Entries that name their slot directly (the values class kept with the entry) over holders and
// objects whose values move to another class or shift down between reads: a prototype that
// grows past its class while freed vectors of the old class are taken by new objects, a key
// deleted below the read one, a prototype read as the base itself, and an object of a unique
// shape (many keys) that grows.
TEST(NamedReadSites, DirectEntriesFollowMovedValues) {
  const Case cases[] = {
      {"function P() {} P.prototype.a = 'a'; P.prototype.b = 'b'; var o = new P(); function g(x) { return x.b; } "
       "var s = [g(o), g(o)]; P.prototype.c = 'c'; var junk = [{p: 1, q: 'junk'}, {p: 2, q: 'junk'}]; s.push(g(o)); "
       "for (var i = 0; i < 20; i++) P.prototype['k' + i] = i; junk.push({p: 3, q: 'junk'}); s.push(g(o)); "
       "delete P.prototype.a; junk.push({p: 4, q: 'junk'}); s.push(g(o), g(P.prototype)); s.join()",
       "\"b,b,b,b,b,b\""},
      {"var proto = {x: 1, y: 2}; function g(o) { return o.y; } var s = [g(proto), g(proto)]; "
       "var kid = Object.create(proto); s.push(g(kid)); proto.z = 3; proto.w = 4; var junk = {p: 0, q: 'junk'}; "
       "s.push(g(proto), g(kid)); delete proto.x; s.push(g(proto), g(kid)); proto.y = 'new'; s.push(g(kid)); s.join()",
       "\"2,2,2,2,2,2,2,new\""},
      {"var d = {}; for (var i = 0; i < 40; i++) d['k' + i] = i; function g(o) { return o.k39; } var s = [g(d), g(d)]; "
       "for (var i = 40; i < 300; i++) d['k' + i] = i; var junk = []; for (var i = 0; i < 10; i++) junk.push({k39: 'junk'}); "
       "s.push(g(d)); delete d.k0; delete d.k1; s.push(g(d)); s.join()",
       "\"39,39,39,39\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(NamedReadSites, ArrayMethods) {
  const Case cases[] = {
      // An Array's method read at a site while Array.prototype's method is replaced, shadowed on
      // one array, and the array's prototype swapped.
      {"function call(a) { return a.first(); } Array.prototype.first = function () { return this[0]; }; "
       "var a = [1, 2], b = ['b']; var s = [call(a), call(b)]; Array.prototype.first = function () { return 'new'; }; "
       "s.push(call(a)); b.first = function () { return 'own'; }; s.push(call(b), call(a)); "
       "Object.setPrototypeOf(a, {first: function () { return 'swapped'; }}); s.push(call(a), call([3])); "
       "delete Array.prototype.first; s.push(typeof [].first); s.join()",
       "\"1,b,new,own,new,swapped,new,undefined\""},
      // Object.prototype's method through an Array, replaced there, then shadowed on
      // Array.prototype; a key absent from the chain, then added to Object.prototype.
      {"function call(a) { return a.valueOf() === a ? 'self' : a.valueOf(); } var s = [call([1]), call([2])]; "
       "var saved = Object.prototype.valueOf; Object.prototype.valueOf = function () { return 'op'; }; s.push(call([3])); "
       "Array.prototype.valueOf = function () { return 'ap'; }; s.push(call([4])); delete Array.prototype.valueOf; "
       "Object.prototype.valueOf = saved; s.push(call([5])); function late(a) { return typeof a.late; } "
       "s.push(late([]), late([])); Object.prototype.late = 1; s.push(late([])); delete Object.prototype.late; s.join()",
       "\"self,self,op,ap,self,undefined,undefined,number\""},
      // Array.prototype's method turned into a getter, and back into data.
      {"Array.prototype.m = function () { return 'data'; }; function call(a) { return a.m(); } var s = [call([]), call([])]; "
       "Object.defineProperty(Array.prototype, 'm', {get: function () { var a = this; return function () { return 'got' + a.length; }; }, "
       "configurable: true}); s.push(call([1, 2])); Object.defineProperty(Array.prototype, 'm', {value: function () { return 'again'; }}); "
       "s.push(call([])); s.join()",
       "\"data,data,got2,again\""},
      // Arrays and ordinary objects with a method of the same name at one site.
      {"function call(x) { return x.size(); } Array.prototype.size = function () { return this.length; }; "
       "var o = {size: function () { return 'o'; }}; var s = ''; for (var i = 0; i < 3; i++) s += call([1, 2, 3]) + call(o) + call(Array.prototype); s",
       "\"3o03o03o0\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(NamedReadSites, FunctionMethods) {
  const Case cases[] = {
      // Script, built-in and bound functions' methods from Function.prototype at one site, while
      // Function.prototype's method is replaced, one function gets an own one, and another's
      // prototype is swapped.
      {"function who() { return 'f'; } var bound = who.bind(null); "
       "function call(f) { return f.twice(); } Function.prototype.twice = function () { return typeof this + 2; }; "
       "var s = [call(who), call(Math.max), call(bound), call(who)]; "
       "Function.prototype.twice = function () { return 'new'; }; s.push(call(who), call(Math.max), call(bound)); "
       "who.twice = function () { return 'own'; }; s.push(call(who), call(Math.min)); "
       "Object.setPrototypeOf(bound, {twice: function () { return 'swapped'; }}); s.push(call(bound), call(Math.max)); "
       "s.join()",
       "\"function2,function2,function2,function2,new,new,new,own,new,swapped,new\""},
      // call and apply of a built-in (hasOwnProperty.call), of a generator function (whose
      // prototype is not Function.prototype) and of a class, and a method that turns into a getter.
      {"var has = Object.prototype.hasOwnProperty; function g(o, k) { return has.call(o, k); } "
       "function* gen() { yield 1; } class K { static m() { return 'k'; } } function call(f) { return f.call(null); } "
       "var s = [g({a: 1}, 'a'), g({}, 'a'), call(function () { return 'plain'; }), typeof call(gen), call(K.m)]; "
       "Object.defineProperty(Function.prototype, 'late', {get: function () { return function () { return 'got'; }; }, configurable: true}); "
       "function late(f) { return f.late(); } s.push(late(g), late(has)); delete Function.prototype.late; "
       "s.push(typeof g.late); s.join()",
       "\"true,false,plain,object,k,got,got,undefined\""},
  };
  ALL_TIERS_TABLE(cases);
}

// `k in o` answered from the key's cache once reads filled it for o's shape, while the object
// and its chain change: an own undefined, an own accessor, an inherited key, a key deleted, added
// to Object.prototype, found through a proxy's has trap on the chain, and an index-like key.
TEST(NamedReadSites, InOperatorOverCachedShapes) {
  const Case cases[] = {
      {"function has(o, k) { return k in o; } function read(o, k) { return o[k]; } "
       "var p = {up: 1}; var o = Object.create(p); o.u = undefined; Object.defineProperty(o, 'g', {get: function () { return 1; }, enumerable: true}); "
       "var keys = ['u', 'g', 'up', 'no']; var s = []; for (var r = 0; r < 2; r++) for (var i = 0; i < 4; i++) { read(o, keys[i]); s.push(has(o, keys[i])); } "
       "delete p.up; s.push(has(o, 'up')); Object.prototype.no = 0; s.push(has(o, 'no')); delete Object.prototype.no; s.push(has(o, 'no')); "
       "var trap = Object.create(new Proxy({}, {has: function (t, k) { return k === 'no'; }})); read(trap, 'no'); s.push(has(trap, 'no'), has(trap, 'up')); "
       "var a = {0: 'zero'}; read(a, '0'); s.push(has(a, '0'), has(a, '1')); s.join()",
       "\"true,true,true,false,true,true,true,false,false,true,false,true,false,true,false\""},
      {"function has(o, k) { return k in o; } var o = {x: 1}; o.x; var s = [has(o, 'x')]; try { has(1, 'x'); } catch (e) { s.push(e.name); } s.join()",
       "\"true,TypeError\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(NamedReadSites, CompoundAssignmentsOfAComputedBase) {
  const Case cases[] = {
      // `f().x += v` and `o.p.n++`: the member read keeps its reference for the store, over
      // shapes, a getter and setter pair, a read-only property and a proxy.
      {"var box = {inner: {n: 1}}; function f() { return box.inner; } for (var i = 0; i < 5; i++) { f().n += 2; box.inner.n++; } "
       "box.inner.n",
       "16"},
      {"var log = []; var objs = [{v: 1}, {a: 0, v: 2}, {get v() { return 10; }, set v(x) { log.push(x); }}, "
       "Object.defineProperty({}, 'v', {value: 5, writable: false})]; var h = {list: objs}; "
       "for (var r = 0; r < 2; r++) for (var i = 0; i < 4; i++) h.list[i].v += 1; "
       "[objs[0].v, objs[1].v, objs[3].v, log.join('/')].join()",
       "\"3,4,5,11/11\""},
      {"var t = {v: 1}; var p = new Proxy(t, {get: function (o, k) { return o[k] * 10; }}); var h = {p: p, t: t}; "
       "h.p.v += 1; h.t.v += 1; h.p.v++; t.v",
       "121"},
  };
  ALL_TIERS_TABLE(cases);
}

// Objects read at a site, then collections that renumber the shapes and objects (new objects of
// new shapes take the numbers of dead ones): the site's reads still find each object's own key.
TEST(NamedReadSites, CollectionsBetweenReads) {
  for (const VmTiers tiers : {VmTiers{}, VmTiers{false, false, false}}) {
    testing::HarnessOptions options;
    options.tiers = tiers;
    testing::Harness h(options);
    ASSERT_EQ(h.run("function g(o) { return o.x; } function make(n) { var o = {}; for (var i = 0; i < n; i++) o['p' + i] = i; "
                    "o.x = 'x' + n; return o; } var keep = make(3); var s = ''; "
                    "for (var i = 0; i < 4; i++) s += g(make(i)) + g(keep); s"),
              "\"x0x3x1x3x2x3x3x3\"");
    const uint64_t before = h.agent().heap().gc_count();
    ASSERT_EQ(h.run("var big = []; for (var i = 0; i < 1000; i++) big.push(i); var junk; "
                    "for (var r = 0; r < 3000; r++) { junk = big.slice(0); var q = {}; q['q' + r] = r; } "
                    "var t = ''; for (var i = 4; i < 8; i++) t += g(make(i)) + g(keep); t"),
              "\"x4x3x5x3x6x3x7x3\"");
    EXPECT_GT(h.agent().heap().gc_count(), before);
    EXPECT_EQ(h.run("var u = ''; for (var i = 0; i < 3; i++) u += g({y: 1, x: i}) + g(keep); u"), "\"0x31x32x3\"");
  }
}

}  // namespace
}  // namespace vemla::bytecode
