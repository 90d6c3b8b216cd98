// Global reads and writes from functions, whose sites are cached after the first run, across
// every change that must make a cached site fall back: globals added (many, so the global
// object's values move), deleted, redefined as accessors or read-only, shadowed by a var of a
// direct eval, or by a let or const of a later script, and a prototype change of the global.
// Expected output: node ../gen_script_expected.js global_site_invalidation.js.
function readN(f, n) {
  var out = [];
  for (var i = 0; i < n; i++) out.push(f());
  return out.join(",");
}

// 1. A global read while many globals are added between reads.
var base = 1;
function readBase() { return base; }
var seen = 0;
for (var k = 0; k < 600; k++) {
  globalThis["added" + k] = k;
  seen += readBase();
  if (k === 300) base = 2;
}
print("added", seen, added599, readBase());

// 2. A configurable global deleted between cached reads and writes, then defined again.
globalThis.conf = 5;
function readConf() { return conf; }
function typeConf() { return typeof conf; }
function writeConfStrict(v) { "use strict"; conf = v; }
print("before delete", readN(readConf, 3), typeConf());
delete globalThis.conf;
try { readConf(); } catch (e) { print("read deleted", e.name); }
print("typeof deleted", typeConf());
try { writeConfStrict(1); } catch (e) { print("strict write deleted", e.name, "conf" in globalThis); }
globalThis.conf = 6;
print("defined again", readN(readConf, 3), typeConf());

// 3. A data global redefined as an accessor, and back.
globalThis.acc = 1;
var gets = 0, sets = [];
function readAcc() { return acc; }
function writeAcc(v) { acc = v; }
print("data", readN(readAcc, 3));
Object.defineProperty(globalThis, "acc", {
  get: function () { gets++; return 100 + gets; },
  set: function (v) { sets.push(v); },
  configurable: true,
});
print("accessor", readN(readAcc, 3), gets);
for (var k = 0; k < 3; k++) writeAcc(k);
print("setter", sets.join(","));
Object.defineProperty(globalThis, "acc", { value: 9, writable: true, configurable: true });
writeAcc(10);
print("data again", readN(readAcc, 2), gets);

// 4. A writable global made read-only between cached writes.
var ro = 1;
globalThis.roc = 1;
function writeRoc(v) { roc = v; }
function writeRocStrict(v) { "use strict"; roc = v; }
for (var k = 0; k < 3; k++) writeRoc(k);
Object.defineProperty(globalThis, "roc", { writable: false });
writeRoc(50);
try { writeRocStrict(51); } catch (e) { print("strict read-only", e.name); }
print("read-only", roc);
function writeNaN() { NaN = 1; undefined = 2; Infinity = 3; return [NaN, undefined, Infinity].join(","); }
print("non-writable", writeNaN(), writeNaN());
function writeNaNStrict() { "use strict"; NaN = 1; }
try { writeNaNStrict(); } catch (e) { print("strict NaN", e.name); }

// 5. A var of a sloppy direct eval shadowing a global for later reads in the same function.
var ev = "global";
function evalShadow(code) {
  var out = [];
  for (var i = 0; i < 3; i++) {
    if (i === 1) eval(code);
    out.push(ev);
  }
  return out.join(",");
}
print("eval shadow", evalShadow("var ev = 'local'"), ev);
function readNew() { return typeof evNew === "undefined" ? "none" : evNew; }
print("eval global before", readN(readNew, 2));
(0, eval)("var evNew = 'made'");
print("eval global after", readN(readNew, 2), delete globalThis.evNew);
print("eval global deleted", readN(readNew, 2));

// 6. A global property shadowed by a let and a const of a later script.
globalThis.sh = "property";
globalThis.shc = "property";
function readSh() { return sh; }
function writeSh(v) { sh = v; }
function readShc() { return shc; }
print("unshadowed", readN(readSh, 2), readN(readShc, 2));
$262.evalScript("let sh = 'let'; const shc = 'const';");
print("shadowed", readN(readSh, 2), readN(readShc, 2), globalThis.sh);
writeSh("written");
print("write shadowed", readSh(), globalThis.sh);
function writeShc() { shc = 1; }
try { writeShc(); } catch (e) { print("const write", e.name); }

// 7. A let of a later script read in its temporal dead zone by a function run before.
function readTdz() { return tdz; }
try { $262.evalScript("readTdz(); let tdz = 1;"); } catch (e) { print("tdz", e.name); }
try { readTdz(); } catch (e) { print("tdz stays", e.name); }

// 8. Strict assignment to an undeclared name, after the same site saw a declared one.
function strictAssign(v) { "use strict"; undeclared = v; }
globalThis.undeclared = 0;
strictAssign(1);
strictAssign(2);
delete globalThis.undeclared;
try { strictAssign(3); } catch (e) { print("strict undeclared", e.name, typeof undeclared); }

// 9. The global's prototype changed between cached reads of own and inherited globals.
var own = "own";
function readOwn() { return own; }
function readInherited() { return typeof inherited === "undefined" ? "none" : inherited; }
print("proto before", readN(readOwn, 2), readN(readInherited, 2));
var proto = Object.create(Object.getPrototypeOf(globalThis));
proto.inherited = "inherited";
proto.own = "shadowed";
Object.setPrototypeOf(globalThis, proto);
print("proto after", readN(readOwn, 2), readN(readInherited, 2));
own = "own again";
print("own write", readOwn(), proto.own);
