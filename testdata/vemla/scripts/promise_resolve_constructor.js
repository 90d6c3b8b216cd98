// Promise.resolve(p) answers p only while p.constructor reads as %Promise%: through an own
// data property of Promise.prototype, a changed value, a getter (called each time), a deleted one
// (read on Object.prototype) and an own "constructor" of p itself.
var p = Promise.resolve(1);
var log = [];
log.push(Promise.resolve(p) === p);
var saved = Object.getOwnPropertyDescriptor(Promise.prototype, "constructor");
Promise.prototype.constructor = Object;
log.push(Promise.resolve(p) === p);
Promise.prototype.constructor = Promise;
log.push(Promise.resolve(p) === p);
var calls = 0;
Object.defineProperty(Promise.prototype, "constructor", { get: function () { calls++; return Promise; }, configurable: true });
log.push(Promise.resolve(p) === p, calls);
Object.defineProperty(Promise.prototype, "constructor", { get: function () { calls++; return Object; }, configurable: true });
log.push(Promise.resolve(p) === p, calls);
delete Promise.prototype.constructor;
log.push(Promise.resolve(p) === p);
Object.prototype.constructor = Promise;
log.push(Promise.resolve(p) === p);
Object.defineProperty(Promise.prototype, "constructor", saved);
log.push(Promise.resolve(p) === p);
var q = Promise.resolve(2); q.constructor = Object;
log.push(Promise.resolve(q) === q);
Promise.all([p, Promise.resolve(3)]).then(function (v) { log.push(v.join()); print(log.join(" ")); });
