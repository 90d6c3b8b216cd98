// Symbol.for over keys answered at once (a registered inline or interned string) and those that
// take the full call: long texts built at run time, non-string keys converted by script, missing
// keys, replaced and re-bound Symbol.for.
var short = Symbol.for('app');
var long = Symbol.for('a registry key longer than an inline string');
var built = 'a registry key ' + 'longer than an inline string';
var results = [];
for (var i = 0; i < 3; i++) {
  results.push(Symbol.for('app') === short, Symbol.for(built) === long,
               Symbol.for('a registry key longer than an inline string') === long);
}
print('identity', results.join());
print('keyFor', Symbol.keyFor(short), Symbol.keyFor(long) === built, Symbol.keyFor(Symbol('app')));
var conversions = [];
var keyObject = { toString: function () { conversions.push('toString'); return 'app'; } };
print('object key', Symbol.for(keyObject) === short, conversions.join());
print('number key', Symbol.for(12) === Symbol.for('12'), Symbol.keyFor(Symbol.for(12)) === '12');
print('undefined key', Symbol.for() === Symbol.for('undefined'), Symbol.for(undefined).description);
print('null and boolean', Symbol.for(null) === Symbol.for('null'), Symbol.for(true).toString());
try { Symbol.for(Symbol('s')); } catch (e) { print('symbol key', e.name); }
try { Symbol.for({ toString: function () { throw new RangeError('no'); } }); } catch (e) { print('throwing key', e.name, e.message); }
print('empty key', Symbol.for('') === Symbol.for(''), JSON.stringify(Symbol.keyFor(Symbol.for(''))));
print('receiver ignored', Symbol.for.call(null, 'app') === short, Symbol.for.call(42, 'app') === short);
var savedFor = Symbol.for;
print('detached', savedFor('app') === short, [1, 2].map(function () { return savedFor('app') === short; }).join());
Symbol.for = function (k) { return 'replaced ' + k; };
print('replaced', Symbol.for('app'));
Symbol.for = savedFor;
print('restored', Symbol.for('app') === short);
var fresh = [];
for (var i = 0; i < 4; i++) fresh.push(Symbol.for('loop' + (i % 2)));
print('fresh keys', fresh[0] === fresh[2], fresh[1] === fresh[3], fresh[0] === fresh[1], fresh[3].description);
