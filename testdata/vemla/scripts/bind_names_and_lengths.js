// Names and lengths of bound functions made in loops (enough to run collections in between),
// alternating targets, targets whose name or length was redefined or deleted, bound and class
// targets, a name just under the prefix limit, and bind reached through call, apply and a
// replaced Function.prototype.bind. (Names over 4,096 bytes and proxy targets differ from node
// on purpose and are left to the unit tests.)
function one(a) { return a; }
function three(a, b, c) { return a + b + c; }
var named = { ['computed' + 1]: function () {} }.computed1;
var anonymous = [function () {}][0];
var edge = 'e'.repeat(4090);
var atEdge = { [edge]: function () {} }[edge];
class Klass { constructor(x) { this.x = x; } }
var targets = [one, three, named, anonymous, Klass, Math.max, Array.prototype.push, one.bind(null)];
var totals = {};
for (var i = 0; i < 60000; i++) {
  var t = targets[i % targets.length];
  var b = t.bind(null, i);
  var key = b.name + '/' + b.length;
  totals[key] = (totals[key] || 0) + 1;
}
print('loop', JSON.stringify(totals));
print('long', atEdge.bind(null).name.length, atEdge.bind(null).bind(null).name.length);
function renamed() {}
Object.defineProperty(renamed, 'name', { value: 'other' });
print('renamed', renamed.bind(null).name, renamed.bind(null).bind(null).name);
function unnamed() {}
delete unnamed.name;
print('deleted name', JSON.stringify(unnamed.bind(null).name), JSON.stringify(unnamed.bind(null).bind(null).name));
function numbered() {}
Object.defineProperty(numbered, 'name', { value: 42 });
print('non-string name', JSON.stringify(numbered.bind(null).name));
function lengths(a, b) {}
var lengthCases = [Infinity, -Infinity, 3.7, -1e300, 300, 255, 256, NaN, '5', -0];
for (var j = 0; j < lengthCases.length; j++) {
  Object.defineProperty(lengths, 'length', { value: lengthCases[j], configurable: true });
  var bound = lengths.bind(null, 1);
  print('length', String(lengthCases[j]), bound.length, Object.getOwnPropertyDescriptor(bound, 'length').writable);
}
var getterCalls = 0;
function withGetter() {}
Object.defineProperty(withGetter, 'name', { get: function () { getterCalls++; return 'fromGetter'; } });
print('getter name', withGetter.bind(null).name, withGetter.bind(null).name, getterCalls);
print('through call', Function.prototype.bind.call(one, null, 1).name, Function.prototype.bind.apply(three, [null, 1, 2]).length);
print('bound class', new (Klass.bind(null, 7))().x, Klass.bind(null).name);
var originalBind = Function.prototype.bind;
Function.prototype.bind = function () { return 'replaced'; };
var replacedResult = one.bind(null);
Function.prototype.bind = originalBind;
print('replaced bind', replacedResult);
print('restored bind', one.bind(null).name);
try { Function.prototype.bind.call({}, null); } catch (e) { print('non-callable', e.name); }
