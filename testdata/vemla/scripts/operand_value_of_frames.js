// Binary operators whose object operands have script valueOf methods (or, past
// Object.prototype.valueOf, script toString methods), converted on interpreter frames: the order
// of the conversions (left first; both for addition before any throw), valueOf answering an
// object (toString then, once), throwing, reading or changing the other operand, toString
// answering an object or throwing, operands kept in variables (never overwritten by their
// primitive), operators in every instruction form (with a constant, on a stack operand, compound
// assignments), methods the fast path must leave alone (Symbol.toPrimitive own or inherited,
// valueOf getters, built-in valueOf and toString, Dates, proxies, non-callable valueOf), Symbol
// and BigInt operands, and recursion to the limit.
var log = [];
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
  if (log.length) { print('  log', log.join(' ')); log = []; }
}
function obj(name, value) { return { valueOf: function () { log.push(name + '.valueOf'); return value; }, toString: function () { log.push(name + '.toString'); return 'S' + name; } }; }
var a = obj('a', 3), b = obj('b', 4);
attempt('mul const', function () { return a * 2; });
attempt('add const', function () { return a + 2; });
attempt('both', function () { return a * b; });
attempt('both add', function () { return a + b; });
attempt('right only', function () { return 10 - b; });
attempt('string left', function () { return 'x' + b; });
attempt('every op', function () {
  return [a + b, a - b, a * b, a / b, a % b, a ** b, a << b, a >> b, a >>> b, a | b, a ^ b, a & b].join();
});
var kept = obj('kept', 5);
attempt('variable kept', function () { var x = kept; var y = x * 2; return y + ' ' + typeof x + ' ' + (x === kept); });
attempt('compound', function () { var s = 1; s += a; s *= b; s -= kept; return s; });
attempt('slot forms', function () { var x = kept, y = 1; y = y + x; x = x * 3; return y + ' ' + x; });
attempt('nested', function () { return (a * b) + (b * a) - a * (b + 1); });
attempt('args', function () { return Math.max(a * 1, b * 1); });

var objectAnswer = { valueOf: function () { log.push('valueOf'); return {}; }, toString: function () { log.push('toString'); return '7'; } };
attempt('object answer', function () { return objectAnswer * 2; });
attempt('object answer add', function () { return objectAnswer + 1; });
var noPrimitive = { valueOf: function () { log.push('valueOf'); return []; }, toString: function () { log.push('toString'); return {}; } };
attempt('no primitive', function () { return noPrimitive * 2; });
var throwing = { valueOf: function () { log.push('throw'); throw new Error('v'); } };
attempt('throws', function () { return throwing * 2; });
attempt('throws right', function () { return a * throwing; });
attempt('throws caught', function () { try { return throwing + 1; } catch (e) { return 'caught ' + e.message; } });
var toStringThrows = { valueOf: function () { return this; }, toString: function () { throw new TypeError('t'); } };
attempt('toString throws', function () { return toStringThrows * 1; });
var other = 5;
var changer = { valueOf: function () { other = 100; return 1; } };
attempt('changes other', function () { return other + changer; });
attempt('changes other after', function () { return changer + other; });

var symbol = Symbol('s');
attempt('symbol left mul', function () { return symbol * a; });
attempt('symbol left add', function () { return symbol + a; });
attempt('symbol right', function () { return a * symbol; });
attempt('bigint', function () { return 10n * obj('big', 2n); });
attempt('bigint mixed', function () { return obj('m', 2n) * 3; });
attempt('bigint mixed right', function () { return 3 * obj('m', 2n); });

var exotic = { valueOf: function () { log.push('no'); return 1; } };
exotic[Symbol.toPrimitive] = function (hint) { log.push('hint ' + hint); return 9; };
attempt('toPrimitive own', function () { return exotic * 2 + (exotic + 1); });
var proto = {}; proto[Symbol.toPrimitive] = function (hint) { log.push('proto hint ' + hint); return 2; };
var inherited = Object.create(proto); inherited.valueOf = function () { log.push('no'); return 1; };
attempt('toPrimitive inherited', function () { return inherited * 5; });
var getterValueOf = {}; Object.defineProperty(getterValueOf, 'valueOf', { get: function () { log.push('get'); return function () { log.push('call'); return 6; }; } });
attempt('valueOf getter', function () { return getterValueOf * 2; });
attempt('builtin valueOf', function () { return [2] * 3 + ({}) + new Number(4) * 2; });
attempt('date', function () { return typeof (new Date(0) + 1) + ' ' + (new Date(5) * 1); });
var proxied = new Proxy({ valueOf: function () { return 8; } }, { get: function (t, k) { log.push('trap ' + String(k)); return t[k]; } });
attempt('proxy', function () { return proxied * 2; });
var notCallable = { valueOf: 5, toString: function () { log.push('toString'); return '11'; } };
attempt('not callable', function () { return notCallable * 2; });
var arrowValueOf = { valueOf: () => 12 };
attempt('arrow', function () { return arrowValueOf * 2; });
var strictThis = { valueOf: function () { 'use strict'; return this === strictThis ? 13 : -1; } };
attempt('this', function () { return strictThis * 1; });
var args = { valueOf: function () { return arguments.length + 20; } };
attempt('arguments', function () { return args * 1; });
var closure = (function () { var n = 30; return { valueOf: function () { return ++n; } }; })();
attempt('closure', function () { return closure * 1 + closure * 1; });
var deep = { valueOf: function () { return deep * 1; } };
attempt('deep', function () { return deep * 1; });
attempt('after deep', function () { return a * b; });
var onlyToString = { toString: function () { log.push('toString'); return '6'; } };
attempt('only toString', function () { return onlyToString * 2 + ' ' + (onlyToString + 1) + ' ' + ('x' + onlyToString); });
var toStringObject = { toString: function () { log.push('toString'); return {}; } };
attempt('toString object', function () { return toStringObject + 1; });
var toStringThrowing = { toString: function () { throw new SyntaxError('s'); } };
attempt('toString throwing', function () { return 1 - toStringThrowing; });
var inheritsToString = Object.create({ toString: function () { return String(this === inheritsToString); } });
attempt('inherited toString', function () { return '' + inheritsToString; });
var arrayOperand = [1, 2];
arrayOperand.toString = function () { log.push('array toString'); return '12'; };
attempt('array own toString', function () { return arrayOperand * 1; });
attempt('builtin toString', function () { return [3] * [4] + ({}) + (function f() {}) ; });
var total = 0;
var counter = { n: 0, valueOf: function () { return ++this.n; } };
for (var i = 0; i < 300; i++) total += counter * 2 + (i & 1 ? counter - 1 : 1 - counter);
print('loop', total, counter.n);
