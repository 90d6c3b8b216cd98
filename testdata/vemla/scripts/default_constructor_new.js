// `new` through default class constructors: the prototype of the made object comes from the new
// target, whichever constructor in the chain makes it.
class Base { }
class Mid extends Base { m = 1; }
class Leaf extends Mid { l = 2; }
var leaf = new Leaf();
print('leaf', Object.getPrototypeOf(leaf) === Leaf.prototype, leaf instanceof Mid, leaf instanceof Base,
      JSON.stringify(leaf), Object.keys(leaf).join());
var mid = new Mid();
print('mid', Object.getPrototypeOf(mid) === Mid.prototype, JSON.stringify(mid));
print('base', Object.getPrototypeOf(new Base()) === Base.prototype);

// Reflect.construct with another default constructor as new target.
var viaOther = Reflect.construct(Base, [], Leaf);
print('reflect other class', Object.getPrototypeOf(viaOther) === Leaf.prototype, JSON.stringify(viaOther));
var viaMid = Reflect.construct(Mid, [], Leaf);
print('reflect mid as leaf', Object.getPrototypeOf(viaMid) === Leaf.prototype, JSON.stringify(viaMid));

// A bound function as new target: its "prototype" read runs, a getter included, once.
var log = [];
var Target = function () { }.bind(null);
var protoObject = { tag: 'custom' };
Object.defineProperty(Target, 'prototype', { get: function () { log.push('get prototype'); return protoObject; } });
var viaGetter = Reflect.construct(Leaf, [], Target);
print('getter target', Object.getPrototypeOf(viaGetter) === protoObject, viaGetter.tag, log.join('|'),
      JSON.stringify(viaGetter));

// A new target whose "prototype" is not an object: the realm's Object.prototype.
function Bare() { }
Bare.prototype = 7;
var bare = Reflect.construct(Base, [], Bare);
print('primitive prototype', Object.getPrototypeOf(bare) === Object.prototype);
var bareLeaf = Reflect.construct(Leaf, [], Bare);
print('primitive prototype derived', Object.getPrototypeOf(bareLeaf) === Object.prototype, JSON.stringify(bareLeaf));

// A class with an explicit constructor as new target of a default one.
class Explicit extends Base { constructor() { super(); this.e = 5; } }
var ex = Reflect.construct(Mid, [], Explicit);
print('explicit as target', Object.getPrototypeOf(ex) === Explicit.prototype, JSON.stringify(ex));

// new.target seen by an explicit base through a default derived constructor.
class Seen { constructor(a, b) { this.target = new.target === Forward; this.args = [a, b]; } }
class Forward extends Seen { }
var fw = new Forward(3, 4);
print('forward', fw.target, fw.args.join(), Object.getPrototypeOf(fw) === Forward.prototype);

// Subclassing built-ins through default constructors.
class MyArray extends Array { }
var arr = new MyArray(1, 2, 3);
print('array', arr.length, arr instanceof MyArray, Array.isArray(arr), arr.map(function (x) { return x * 2; }) instanceof MyArray);
class MyError extends Error { }
var err = new MyError('boom');
print('error', err.message, err instanceof MyError, Object.getPrototypeOf(err) === MyError.prototype);
class MyMap extends Map { }
var map = new MyMap([[1, 'a']]);
print('map', map.get(1), map instanceof MyMap);

// A heritage that stops being a constructor.
class Parent { }
class Child extends Parent { }
Object.setPrototypeOf(Child, null);
try { new Child(); print('no throw'); } catch (e) { print('heritage', e instanceof TypeError); }
class Child2 extends Parent { }
Object.setPrototypeOf(Child2, function () { this.swapped = true; });
print('swapped parent', JSON.stringify(new Child2()), Object.getPrototypeOf(new Child2()) === Child2.prototype);

// The fixed "prototype" cannot be replaced.
class Fixed { }
var before = Fixed.prototype;
try { Fixed.prototype = {}; } catch (e) { }
print('fixed', Fixed.prototype === before, Object.getPrototypeOf(new Fixed()) === before);
(function () { 'use strict'; try { Fixed.prototype = {}; print('no throw'); } catch (e) { print('strict write', e instanceof TypeError); } })();

// Calling a class without new.
try { Leaf(); print('no throw'); } catch (e) { print('call', e instanceof TypeError); }

// Many instances share one shape and keep their fields.
var total = 0;
for (var i = 0; i < 1000; i++) { var o = new Leaf(); total += o.m + o.l; }
print('loop', total);
