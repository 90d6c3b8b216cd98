// Index, "length" and method reads on String wrappers (and Number and Boolean wrappers) from one
// site, as the wrappers gain own properties and other prototypes and %String.prototype% changes:
// indices in and past range, negative and fractional keys, strings with surrogate pairs.
var ws = [Object("hello"), Object(""), Object("a\uD83D\uDE00b"), new String("xyz"), Object(7), Object(true)];
var labels = ["hello", "empty", "pair", "newString", "number", "boolean"];
var keys = [0, 1, 2, 4, 5, 9, -1, 1.5, "length", "charAt", "extra", "0"];
function show(v) {
  if (typeof v === "function") return "fn:" + v.name;
  if (typeof v === "string") return JSON.stringify(v);
  return String(v);
}
function readAll(label) {
  var out = [];
  for (var round = 0; round < 2; round++)
    for (var i = 0; i < ws.length; i++) {
      var r = [];
      for (var j = 0; j < keys.length; j++) r.push(show(ws[i][keys[j]]));
      if (round === 1) out.push(labels[i] + "[" + r.join(",") + "]");
    }
  print(label + ": " + out.join(" "));
}
readAll("start");
ws[0][9] = "own nine"; ws[0].extra = "own extra"; ws[0][1] = "ignored";
readAll("own properties");
String.prototype[4] = "inherited four"; String.prototype[9] = "inherited nine"; String.prototype.extra = "proto extra";
readAll("String.prototype gains");
delete String.prototype[4]; delete String.prototype[9]; delete String.prototype.extra;
var charAt = String.prototype.charAt;
String.prototype.charAt = function replacedCharAt() {};
readAll("charAt replaced");
String.prototype.charAt = charAt;
Object.setPrototypeOf(ws[3], { charAt: "other prototype", 5: "other five" });
readAll("newString on another prototype");
Object.defineProperty(ws[1], "length", { value: 0 });
try { Object.defineProperty(ws[2], "length", { value: 3 }); } catch (e) { print("redefine length: " + e.constructor.name); }
try { Object.defineProperty(ws[2], "0", { value: "z" }); } catch (e) { print("redefine index: " + e.constructor.name); }
(function () { "use strict"; try { ws[0][0] = "q"; } catch (e) { print("strict index write: " + e.constructor.name); } })();
readAll("after refused writes");
var w = Object("abcdefghijklmn"), hits = 0, total = 0;
for (var i = 0; i < 3000; i++) {
  var k = i % 16;
  if (w[k] === "l") hits++;
  total += w.length;
  if (i === 1500) w[15] = "l";
}
print("loop " + hits + " " + total);
