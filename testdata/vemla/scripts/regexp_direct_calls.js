// RegExp test and exec called from script, plain and through call: global and sticky lastIndex
// steps, non-string arguments, lastIndex as an object with valueOf, a frozen lastIndex, own and
// replaced exec (test must call it), a subclass, named groups, the d flag, an empty match and
// a non-ASCII subject.
var g = /o(\w)/g, out = [];
for (var m; (m = g.exec("foo boa zoo")) !== null;) out.push(m[0] + m.index + g.lastIndex);
print(out.join(","), g.lastIndex);
var y = /a/y; print(y.test("aab"), y.lastIndex, y.test("aab"), y.lastIndex, y.test("aab"), y.lastIndex);
var t = /b/g; print(t.test("abcb"), t.lastIndex, t.test("abcb"), t.lastIndex, t.test("abcb"), t.lastIndex);
print(/1/.test(12), /null/.test(null), /undefined/.test(), /x/.exec(), /\d+/.exec(12345)[0]);
var lv = /c/g; lv.lastIndex = { valueOf: function () { print("valueOf"); return 2; } };
print(lv.test("cacc"), lv.lastIndex);
var fr = /a/g; Object.defineProperty(fr, "lastIndex", { writable: false, value: 0 });
try { fr.test("a"); } catch (e) { print(e.name); }
try { fr.exec("b"); } catch (e) { print(e.name); }
var own = /q/; own.exec = function (s) { print("own exec", s); return null; }; print(own.test("q"));
print(RegExp.prototype.test.call(/w/, "w"), RegExp.prototype.exec.call(/w(.)/, "wx")[1]);
try { RegExp.prototype.test.call({ exec: function () { return 1; } }, "x"); } catch (e) { print(e.name); }
print(RegExp.prototype.test.call({ exec: function () { return {}; } }, "x"));
try { RegExp.prototype.exec.call({}, "x"); } catch (e) { print(e.name); }
class R extends RegExp { exec(s) { print("sub exec"); return super.exec(s); } }
var sr = new R("z", "g"); print(sr.test("zz"), sr.lastIndex);
var named = /(?<y>\d{4})-(?<m>\d\d)/.exec("on 2024-05"); print(named.groups.y, named.groups.m, named.index, named.input);
var d = /b(c)?/d.exec("abx"); print(JSON.stringify(d.indices), d[1]);
var e = /x*/g; print(e.exec("ab").index, e.lastIndex, e.exec("ab").index, e.lastIndex);
var u = /\u00e9(t)/g; print(u.exec("Stra\u00dfe \u00e9t\u00e9").index, u.lastIndex, u.test("\u00e9t"), u.lastIndex);
var p = /\u{1F600}/u; print(p.test("a\u{1F600}"), p.exec("\u{1F600}").index);
var li = /a/g; li.lastIndex = 99; print(li.test("a"), li.lastIndex); li.lastIndex = -1; print(li.exec("a")[0], li.lastIndex);
var saved = RegExp.prototype.exec;
RegExp.prototype.exec = function (s) { print("patched exec", s); return saved.call(this, s); };
print(/k/.test("k"), /k/.exec("k")[0]);
RegExp.prototype.exec = saved;
print(/k/.test("k"));
// Method and lastIndex reads on RegExps without own properties, from one site each.
function readLastIndex(o) { return o.lastIndex; }
function readTest(o) { return o.test; }
RegExp.prototype.lastIndex = "proto";
var r1 = /a/g; r1.test("aa");
print(readLastIndex(RegExp.prototype), readLastIndex(r1), readLastIndex(Object.create(RegExp.prototype)), readLastIndex(/b/));
delete RegExp.prototype.lastIndex;
print(readTest(/a/) === RegExp.prototype.test, readTest(RegExp.prototype) === RegExp.prototype.test);
var r2 = /c/; r2.test = function () { return "own test"; }; print(readTest(r2) === r2.test, r2.test("c"));
var keep = RegExp.prototype.test; RegExp.prototype.test = function () { return "proto test"; };
print(/d/.test("d"), readTest(/d/) === RegExp.prototype.test);
RegExp.prototype.test = keep; print(/d/.test("d"), /e/.flags, /f/gi.global, /f/.source);
