// Element access through the view cache, checked against a model: random reads, writes, length
// reads, resizes, detaches, new views and collections on one resizable buffer, each answer
// compared with a plain byte array that knows nothing of views. Five of the views are made so
// that their handles are equal mod 4 (views get consecutive handles, so every fourth of a batch
// shares a cache slot): each access to one evicts the last. The model runs in the same script,
// so the interpreter's element rows are what is tested.
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array_test_support.h"

namespace vemla {
namespace {

// The model: `bytes` (a plain Array, null once detached) and per view its kind, byte offset and
// fixed length (-1: length-tracking). Integer kinds only, so the model decodes and encodes by
// hand with no typed array or DataView in it.
const char* const kModel = R"JS(
var KINDS = [
  {C: Int8Array, size: 1, signed: true}, {C: Uint8Array, size: 1}, {C: Uint8ClampedArray, size: 1, clamped: true},
  {C: Int16Array, size: 2, signed: true}, {C: Uint16Array, size: 2},
  {C: Int32Array, size: 4, signed: true}, {C: Uint32Array, size: 4}];
var seed = SEED;
function rnd(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return Math.floor(seed / 65536) % n; }
var MAX = 64;
var buf, bytes, views, models;
function fresh() {
  var n = 8 * rnd(7);
  buf = new ArrayBuffer(n, {maxByteLength: MAX});
  bytes = []; for (var i = 0; i < n; i++) bytes.push(0);
  views = []; models = [];
  for (var j = 0; j < 20; j++) { views.push(null); models.push(null); }
  for (var j = 0; j < 20; j++) makeView(j);
}
function modelLength(m) {
  if (bytes === null) return 0;
  if (m.length < 0) return m.offset > bytes.length ? 0 : Math.floor((bytes.length - m.offset) / m.kind.size);
  return m.offset + m.length * m.kind.size > bytes.length ? 0 : m.length;
}
function makeView(j) {
  var kind = KINDS[rnd(KINDS.length)];
  var room = Math.floor(bytes.length / kind.size);
  var start = rnd(room + 1);
  var tracking = rnd(2) == 0;
  var len = tracking ? -1 : rnd(room - start + 1);
  views[j] = tracking ? new kind.C(buf, start * kind.size) : new kind.C(buf, start * kind.size, len);
  models[j] = {kind: kind, offset: start * kind.size, length: len};
}
function read(m, i) {
  if (i < 0 || i >= modelLength(m)) return undefined;
  var v = 0, at = m.offset + i * m.kind.size;
  for (var b = m.kind.size - 1; b >= 0; b--) v = v * 256 + bytes[at + b];
  var top = Math.pow(2, 8 * m.kind.size);
  return m.kind.signed && v >= top / 2 ? v - top : v;
}
function clamp(x) {
  if (!(x > 0)) return 0;
  if (x >= 255) return 255;
  var f = Math.floor(x);
  return x - f > 0.5 || (x - f == 0.5 && f % 2 == 1) ? f + 1 : f;
}
function write(m, i, x) {
  if (i < 0 || i >= modelLength(m)) return;
  var top = Math.pow(2, 8 * m.kind.size);
  var v = m.kind.clamped ? clamp(x) : ((Math.trunc(x) % top) + top) % top;
  var at = m.offset + i * m.kind.size;
  for (var b = 0; b < m.kind.size; b++) { bytes[at + b] = v % 256; v = Math.floor(v / 256); }
}
var VALUES = [0, 1, -1, 127, 128, 255, 256, -129, 65535, 65536, -32769, 2147483647, -2147483648, 4294967295,
              1.5, 2.5, -0.5, 254.5, 300.7, 1e10, -1e10];
fresh();
var HOT = [0, 4, 8, 12, 16];
for (var step = 0; step < 3000; step++) {
  var op = rnd(100);
  var j = rnd(3) ? HOT[rnd(5)] : rnd(20);
  var v = views[j], m = models[j];
  if (op < 40) {
    var i = rnd(modelLength(m) + 4) - 2;
    var got = v[i], want = read(m, i);
    if (got !== want) throw 'step ' + step + ': view ' + j + '[' + i + '] is ' + got + ', the model says ' + want;
  } else if (op < 75) {
    var i = rnd(modelLength(m) + 4) - 2, x = VALUES[rnd(VALUES.length)];
    v[i] = x; write(m, i, x);
  } else if (op < 85) {
    if (v.length !== modelLength(m)) throw 'step ' + step + ': view ' + j + ' has length ' + v.length;
  } else if (op < 92) {
    if (bytes !== null) {
      var n = rnd(MAX + 1);
      buf.resize(n);
      while (bytes.length > n) bytes.pop();
      while (bytes.length < n) bytes.push(0);
    }
  } else if (op < 95) {
    // A new view in the same slot: a batch of four, so the kept one keeps its handle mod 4.
    if (bytes !== null) { for (var k = 0; k < 4; k++) makeView(j); }
  } else if (op < 97) {
    gc();
  } else if (op < 98) {
    if (bytes !== null) { detach(buf); bytes = null; }
  } else if (bytes === null) {
    fresh();
  }
}
'ok';
)JS";

class ViewCacheModel : public testing_support::TypedArrayScriptTest {};

TEST_F(ViewCacheModel, ElementAccessAgreesWithAByteArray) {
  for (int seed = 1; seed <= 12; ++seed) {
    std::string source = kModel;
    source.replace(source.find("SEED"), 4, std::to_string(seed * 7919));
    EXPECT_EQ(run(source), "ok") << "seed " << seed;
  }
}

// The `length` fast path answers only while reading the property would reach the realm's own
// getter: own properties, a changed chain and a replaced getter all take the full [[Get]].
TEST_F(ViewCacheModel, LengthFollowsWhatTheLookupWouldFind) {
  // The cases share one realm: the ones that change prototypes come last, each on its own kind.
  const testing_support::ScriptCase cases[] = {
      {"var t = new Int8Array(3); var s = 0; for (var i = 0; i < 3; i++) s += t.length; String(s)", "9"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}); var t = new Int16Array(b); var a = t.length; b.resize(8); "
       "var c = t.length; detach(b); String([a, c, t.length])", "2,4,0"},
      {"var t = new Int8Array(3); t.length; t.extra = 1; String(t.length)", "3"},
      {"var t = new Int8Array(3); t.length; Object.defineProperty(t, 'length', {value: 7}); String(t.length)", "7"},
      {"var t = new Int8Array(3); t.length; Object.setPrototypeOf(t, {length: 'own'}); String(t.length)", "own"},
      {"var t = new Int8Array(3); t.length; Object.defineProperty(Int8Array.prototype, 'length', {value: 7}); "
       "String([t.length, new Uint8Array(2).length])", "7,2"},
      {"var t = new Int16Array(3); t.length; Object.setPrototypeOf(Int16Array.prototype, {length: 'up'}); "
       "String([t.length, new Uint8Array(2).length])", "up,2"},
      {"var t = new Uint32Array(3); t.length; var P = Object.getPrototypeOf(Uint32Array.prototype); "
       "Object.defineProperty(P, 'length', {get() { return 'mine'; }}); String(t.length)", "mine"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
