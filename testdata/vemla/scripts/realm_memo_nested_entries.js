// Reads through the running realm's prototypes (string methods, Map and Date methods, function
// methods) from callbacks that built-ins enter natively (replace with a function, a sort
// comparator, a getter called by JSON.stringify), alternating between two realms, nesting one
// realm's entry inside the other's, replacing the prototypes' methods between entries and
// allocating enough between rounds for collections to run. (Each Map is read by its own realm's
// code: a Map read from another realm's code is a listed deviation of its own.)
var other = typeof $262 !== 'undefined' ? $262.createRealm().global : process.mainModule.require('vm').runInNewContext('this');
var out = [];
String.prototype.shout = function () { return 'main:' + this; };
other.String.prototype.shout = function () { return 'other:' + this; };
function mainReplacer(m) { return m.shout(); }
var otherReplacer = other.eval('(function (m) { return m.shout(); })');
var otherReplace = other.eval('(function (s, f) { return s.replace(/./g, f); })');
var mainMap = new Map([[1, 'main one']]);
var otherMap = new other.Map([[1, 'other one']]);
var otherReadMap = other.eval('(function (m) { return m.get(1) + "/" + (m.get === Map.prototype.get); })');
var garbage = [];
for (var round = 0; round < 6; round++) {
  var line = [];
  line.push('ab'.replace(/a|b/g, round % 2 ? otherReplacer : mainReplacer));
  line.push('xy'.replace(/x/g, function (m) { return '[' + otherReplace('pq', mainReplacer) + '|' + m.shout() + ']'; }));
  line.push(otherReplace('st', function (m) { return m.shout() + otherReplace('u', otherReplacer); }));
  line.push('k'.replace(/k/, function () { return mainMap.get(1) + ',' + otherReadMap(otherMap) + ',' + (mainMap.get === Map.prototype.get); }));
  var order = [3, 1, 2].sort(function (p, q) { return ('' + p).shout().length - ('' + q).shout().length || p - q; });
  line.push(order.join(''));
  line.push(JSON.stringify({ get v() { return 'g'.shout() + otherReplace('h', mainReplacer); } }));
  line.push('f'.replace(/f/, function (m) { return typeof m.toUpperCase.call + ':' + mainReplacer.call(null, m); }));
  out.push(round + ' ' + line.join(' '));
  if (round == 1) String.prototype.shout = function () { return 'MAIN:' + this; };
  if (round == 2) other.String.prototype.shout = function () { return 'OTHER:' + this; };
  if (round == 3) { other.Map.prototype.get = function () { return 'other get'; }; Map.prototype.get = function () { return 'main get'; }; }
  if (round == 4) delete String.prototype.shout;
  if (round == 4) String.prototype.shout = function () { return 'again:' + this; };
  for (var i = 0; i < 20000; i++) garbage.push({ i: i, s: 'x' + i });
  garbage = [];
}
print(out.join('\n'));
