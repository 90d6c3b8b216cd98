// Global counters stepped for effect (i++, ++i, i--, --i as statements and loop updates) at
// script scope: integers, the safe-integer bound, doubles, strings, objects with valueOf,
// BigInts, read-only and accessor globals, let and const bindings, a TDZ read, and a global
// deleted and redefined while a loop steps it.
var out = [];
var i, n = 0;
for (i = 0; i < 5; i++) n++;
out.push(i, n);
for (i = 10; i > 5; i--) --n;
out.push(i, n);
var big = Number.MAX_SAFE_INTEGER - 2;
for (var k = 0; k < 4; k++) big++;
out.push(big, big === Number.MAX_SAFE_INTEGER + 2);
var low = -Number.MAX_SAFE_INTEGER + 1;
for (var k = 0; k < 3; k++) low--;
out.push(low);
var d = 0.5;
d++; d++;
out.push(d);
var str = '41';
str++;
out.push(str, typeof str);
var obj = { valueOf: function () { out.push('valueOf'); return 7; } };
obj++;
out.push(obj);
var bi = 10n;
bi++; bi--; bi--;
out.push(String(bi), typeof bi);
var u;
u++;
out.push(u);
Object.defineProperty(globalThis, 'fixed', { value: 3, writable: false, configurable: true });
fixed++;
out.push(fixed);
var backing = 0, sets = 0;
Object.defineProperty(globalThis, 'acc', { get: function () { return backing; }, set: function (v) { sets++; backing = v; }, configurable: true });
for (var k = 0; k < 3; k++) acc++;
out.push(backing, sets);
let lc = 0;
for (let k = 0; k < 4; k++) lc++;
lc--;
out.push(lc);
const cc = 1;
try { cc++; } catch (e) { out.push(e.constructor.name); }
out.push(cc);
try { tdz++; } catch (e) { out.push(e.constructor.name); }
let tdz = 0;
moving = 0;
for (var k = 0; k < 8; k++) {
  moving++;
  if (k == 2) { delete globalThis.moving; out.push(typeof moving); globalThis.moving = 50; }
  if (k == 4) Object.defineProperty(globalThis, 'moving', { value: 100, writable: false, configurable: true });
}
out.push(moving);
implicit = 5;
for (var k = 0; k < 3; k++) implicit++;
out.push(implicit);
var j = 0;
while (j < 1000) j++;
do { j--; } while (j > 990);
out.push(j);
print(out.join(' '));
j;
