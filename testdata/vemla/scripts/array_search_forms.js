// indexOf, lastIndexOf and includes over the forms a value can take: integers and -0, NaN, doubles
// inline and in heap records (equal doubles in different records), numbers past the safe range,
// short and long strings (equal texts built apart), small and large BigInts, symbols, objects,
// undefined and null; with fromIndex, with holes (the standard walk, the prototype seen), and on
// an array whose contents change kind.
var third = 1 / 3, big = Math.pow(2, 60), long1 = "abcdefghijklmnop", long2 = "abcdefgh" + "ijklmnop";
var sym = Symbol("s"), obj = {}, other = {};
var a = [0, -0, 1, NaN, 0.5, third, 1 / 3 + 0, big, 2 * Math.pow(2, 59), -big, "ab", long1, 10n,
         123456789012345678901234567890n, sym, obj, undefined, null, true, false, Infinity, -Infinity];
var targets = [0, -0, 1, NaN, 0.5, 1 / 3, third, big, -big, Math.pow(2, 60) + 1, "ab", "a" + "b", long2,
               "abcdefghijklmnoq", 10n, 123456789012345678901234567890n, 123456789012345678901234567891n,
               sym, Symbol("s"), obj, other, undefined, null, true, false, Infinity, -Infinity, "0", 1.0];
for (var i = 0; i < targets.length; i++) {
  var t = targets[i];
  print(i, a.indexOf(t), a.lastIndexOf(t), a.includes(t), a.indexOf(t, 5), a.lastIndexOf(t, 5), a.includes(t, -3));
}
print([NaN].includes(NaN), [NaN].indexOf(NaN), [-0].includes(0), [0].indexOf(-0), [-0].lastIndexOf(0));
print([1, , 3].indexOf(undefined), [1, , 3].includes(undefined), [1, , 3].lastIndexOf(undefined));
Array.prototype[1] = 2;
print([1, , 3].indexOf(2), [1, , 3].lastIndexOf(2), [1, , 3].includes(2));
delete Array.prototype[1];
var grow = [1.5, 2.5];
for (var j = 0; j < 20; j++) grow.push(j * 0.1);
print(grow.indexOf(0.30000000000000004), grow.indexOf(0.3), grow.lastIndexOf(1.9000000000000001), grow.includes(0.1 + 0.2));
var strs = [];
for (var k = 0; k < 50; k++) strs.push("item-number-" + k);
print(strs.indexOf("item-number-" + 37), strs.lastIndexOf("item-number-" + 3), strs.includes("item-number-50"));
var bigs = [];
for (var m = 0; m < 10; m++) bigs.push(BigInt(2) ** BigInt(70 + m));
print(bigs.indexOf(2n ** 75n), bigs.lastIndexOf(2n ** 79n), bigs.includes(2n ** 80n), bigs.indexOf(75));
