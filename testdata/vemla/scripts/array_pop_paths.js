// Array.prototype.pop on the direct path and off it: plain, holey (a hole the chain fills), frozen,
// non-writable length (the element goes before the throw), an accessor or non-configurable last
// element, a long array popped to empty and regrown with holes.
var a = [1, 2, 3]; print(a.pop(), a.length, a.pop(), a.pop(), a.pop(), a.length);
var h = [1, , ]; print(h.length, h.pop(), h.length);
Array.prototype[1] = 'p'; var h2 = [0, , ]; h2.length = 2; print(h2.pop(), h2.length); delete Array.prototype[1];
var f = Object.freeze([1, 2]); try { f.pop(); } catch (e) { print(e.name); } print(f.length);
var w = [1, 2, 3]; Object.defineProperty(w, 'length', { writable: false }); try { w.pop(); } catch (e) { print(e.name); } print(w.length, w[2]);
var g = [1, 2]; Object.defineProperty(g, 1, { get: function () { return 'got'; }, configurable: true }); print(g.pop(), g.length, 1 in g);
var nc = [1, 2]; Object.defineProperty(nc, 1, { value: 9, configurable: false }); try { nc.pop(); } catch (e) { print(e.name); } print(nc.length);
var big = []; for (var i = 0; i < 70000; i++) big.push(i); var s = 0; while (big.length) s += big.pop(); print(s, big.length); big.length = 5; print(big[0], big[4]);
var x = [1,2,3]; x.pop(); x.length = 3; print(x[2], 2 in x);
