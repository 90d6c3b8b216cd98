// Map, Set and Date values of another realm, without own properties, read at the same sites as
// this realm's, and this realm's values read from a function of the other realm: each reads its
// own realm's prototype.
var otherGlobal = typeof $262 !== 'undefined' ? $262.createRealm().global : process.mainModule.require('vm').runInNewContext('this');
var out = [];
var om = new otherGlobal.Map([[1, 'one']]), od = new otherGlobal.Date(0), os = new otherGlobal.Set([2]);
var lm = new Map([[1, 'one']]);
otherGlobal.Map.prototype.get = function (k) { return 'other realm get ' + k; };
var seen = [];
for (var i = 0; i < 4; i++) {
  seen.push(om.get(1), lm.get(1), od.getTime === otherGlobal.Date.prototype.getTime, od.getTime === Date.prototype.getTime,
            os.has === otherGlobal.Set.prototype.has, os.has(2));
  if (i == 1) otherGlobal.Set.prototype.has = function () { return 'other has'; };
}
out.push('other realm values: ' + seen.join(','));
var readGet = otherGlobal.eval('(function (m) { return m.get; })');
seen = [];
for (var i = 0; i < 3; i++) seen.push(readGet(lm) === Map.prototype.get, readGet(om) === otherGlobal.Map.prototype.get);
out.push('read in the other realm: ' + seen.join(','));
out.push('prototypes: ' + [Object.getPrototypeOf(om) === otherGlobal.Map.prototype, Object.getPrototypeOf(od) === otherGlobal.Date.prototype,
                           Object.getPrototypeOf(os) === otherGlobal.Set.prototype].join(','));
print(out.join('\n'));
