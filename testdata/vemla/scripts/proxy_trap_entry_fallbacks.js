// Trap and valueOf calls that the frame entries refuse at once (generators, class constructors,
// the context limit) or take through the general push (arguments, defaults, rest): the store's
// base and value, the read's operands and the operator's operands reach the generic path intact.
var log = [];
function k(key) { return typeof key === 'symbol' ? key.toString() : String(key); }
var setForms = {
  generator: function* (t, key, v) { log.push('gen body never runs'); },
  args: function () { log.push('args ' + arguments.length + ' ' + k(arguments[1]) + '=' + arguments[2]); return true; },
  defaults: function (t, key, v, r, extra = 'dflt') { log.push('defaults ' + k(key) + '=' + v + ' ' + extra); t[key] = v; return true; },
  rest: function (t, ...more) { log.push('rest ' + more.length + ' ' + k(more[0])); return 0; },
};
Object.keys(setForms).forEach(function (name) {
  var target = { a: 1 };
  var p = new Proxy(target, { set: setForms[name] });
  var holder = { p: p };
  var results = [];
  for (var i = 0; i < 3; i++) {
    results.push(p.a = i * 10);
    results.push((holder.p.a = 'h' + i));
    var local = p;
    results.push([local.a = i, local.b = -i].join('/'));
  }
  print('set', name, results.join(','), JSON.stringify(target));
});
print(log.join('\n'));
log = [];
var getForms = {
  generator: function* () { yield 1; },
  ctor: class { constructor() {} },
  args: function () { return 'args ' + arguments.length; },
  defaults: function (t, key, r, extra = 'dflt') { return 'defaults ' + k(key) + ' ' + extra; },
};
Object.keys(getForms).forEach(function (name) {
  var p = new Proxy({ a: 1 }, { get: getForms[name] });
  var out = [];
  for (var i = 0; i < 2; i++) {
    try { var v = p.a; out.push(typeof v === 'object' ? Object.prototype.toString.call(v) : String(v)); }
    catch (e) { out.push(e.name); }
    try { out.push([1, p.b, 2].length); } catch (e) { out.push(e.name); }
  }
  print('get', name, out.join(','));
});
// Re-entry through set traps to the context limit: the last levels refuse the frame and the
// generic path takes the store; the unwinding leaves the stores below intact.
var depth = 0, maxDepth = 0;
var deep = new Proxy({}, {
  set: function (t, key, v) {
    depth++;
    if (depth > maxDepth) maxDepth = depth;
    try { deep[key] = v + 1; } finally { depth--; }
    t[key] = v;
    return true;
  }
});
try { deep.x = 0; print('deep set finished'); } catch (e) { print('deep set', e.name, depth); }
var after = new Proxy({ z: 0 }, { set: function (t, key, v) { t[key] = v * 2; return true; } });
after.z = 21;
print('after the limit', after.z, maxDepth > 100);
// valueOf forms the operand entry refuses or pushes generally.
var conv = {
  generator: { valueOf: function* () { yield 1; } },
  ctor: { valueOf: class {} },
  defaults: { valueOf: function (x = 4) { return x * 10; } },
  args: { valueOf: function () { return arguments.length + 7; } },
};
Object.keys(conv).forEach(function (name) {
  var out = [];
  for (var i = 0; i < 2; i++) {
    try { out.push(conv[name] * 2); } catch (e) { out.push(e.name); }
    try { out.push(1 + conv[name] + 1); } catch (e) { out.push(e.name); }
  }
  print('valueOf', name, out.join(','));
});
var deepValue = { valueOf: function () { return deepValue * 1 + 1; } };
try { print(deepValue * 1); } catch (e) { print('deep valueOf', e.name); }
print('after deep valueOf', { valueOf: function () { return 5; } } * 3);
