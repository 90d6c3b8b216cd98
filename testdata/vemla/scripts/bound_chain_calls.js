// Calls of bound functions through chains of 1 to 12 links (past the short-chain walk), each link
// binding none, one or several arguments: the target sees the innermost this and the arguments
// innermost link first, then the call's own. Also construction through chains, chains over
// built-ins and an argument list at the 65,535 limit (past it this engine throws RangeError
// where node goes on, so that side is left to the unit tests).
function show() {
  'use strict';
  return String(this && this.tag) + ':' + Array.prototype.join.call(arguments, ',');
}
var objects = [];
for (var i = 0; i < 13; i++) objects.push({ tag: 't' + i });
for (var depth = 1; depth <= 12; depth++) {
  var f = show;
  for (var level = 0; level < depth; level++) {
    var extra = [objects[level]];
    for (var k = 0; k < level % 3; k++) extra.push('d' + level + 'a' + k);
    f = Function.prototype.bind.apply(f, extra);
  }
  var results = [];
  for (var round = 0; round < 3; round++) results.push(f(round, 'x'));
  print('depth ' + depth, results[0], results[2] === f(2, 'x'), f.length, f.name.length);
}
function Point(x, y) { this.x = x; this.y = y; }
var P1 = Point.bind(null, 1);
var P2 = P1.bind(null);
var P3 = P2.bind({ ignored: true });
var p = new P3(2);
print('construct', p.x, p.y, p instanceof Point, p instanceof P3);
var max = Math.max.bind(null, 3).bind(null, 9);
print('built-in target', max(1), max(10, 2), max());
var push = Array.prototype.push.bind([]);
print('push', push(1), push(2, 3));
var many = new Array(65534);
for (var j = 0; j < many.length; j++) many[j] = j;
function count() { return arguments.length; }
var wide = count.bind.apply(count, [null].concat(many));
var wider = wide.bind(null);
function attempt(label, g) {
  try { print(label, g()); } catch (e) { print(label, e.name); }
}
attempt('at limit', function () { return wider(0); });
