// DataView from script: the constructor's checks, byte order and element conversions, NaN
// payloads, BigInt edges, and views over detached, shrunk and length-tracking buffers (including
// a valueOf that shrinks the buffer between the conversion and the access).
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/data_view_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/structured_data_test_support.h"

namespace vemla {
namespace {

using structured_data_test::Case;
using structured_data_test::ScriptTest;

class DataViewObjects : public ScriptTest {
 protected:
  // `bytes(view)` lists a view's bytes in hex.
  std::string run_with_bytes(const std::string& source) {
    return run("function bytes(v) { var s = []; for (var i = 0; i < v.byteLength; i++)"
               " s.push((v.getUint8(i) + 0x100).toString(16).slice(1)); return s.join(' '); }\n" +
               source);
  }
};

TEST_F(DataViewObjects, Constructor) {
  const Case cases[] = {
      {"S(new DataView(new ArrayBuffer(8), 8).byteLength)", "0"},
      {"new DataView(new ArrayBuffer(8), 9)", "RangeError: offset is outside the bounds of the buffer"},
      {"new DataView(new ArrayBuffer(8), 4, 5)", "RangeError: offset is outside the bounds of the buffer"},
      {"new DataView(new ArrayBuffer(8), -1)", "RangeError: Index is out of range"},
      {"DataView(new ArrayBuffer(8))", "TypeError: calling a builtin DataView constructor without new is forbidden"},
      {"new DataView({})", "TypeError: Expected this to be ArrayBuffer"},
      {"var v = new DataView(new ArrayBuffer(8), 2, 4); v.byteOffset + ':' + v.byteLength", "2:4"},
      {"var b = new ArrayBuffer(8); S(new DataView(b).buffer === b)", "true"},
      {"DataView.prototype.getInt8.call({}, 0)", "TypeError: Expected this to be DataView"},
      // A length whose valueOf shrinks the buffer: the check after the prototype lookup throws.
      {"var b = new ArrayBuffer(8, {maxByteLength: 8});"
       " new DataView(b, 0, {valueOf() { b.resize(2); return 4; }})",
       "RangeError: offset is outside the bounds of the buffer"},
  };
  check(cases);
}

TEST_F(DataViewObjects, ByteOrderAndConversions) {
  const Case cases[] = {
      {"var v = new DataView(new ArrayBuffer(2)); v.setUint8(0, 0x12); v.setUint8(1, 0x34);"
       " v.getUint16(0).toString(16) + ':' + v.getUint16(0, true).toString(16)",
       "1234:3412"},
      {"var v = new DataView(new ArrayBuffer(1)); v.setUint8(0, 255); S(v.getInt8(0))", "-1"},
      {"var v = new DataView(new ArrayBuffer(1)); v.setUint8(0, 257); bytes(v)", "01"},
      {"var v = new DataView(new ArrayBuffer(2)); v.setInt16(0, -1); bytes(v)", "ff ff"},
      {"var v = new DataView(new ArrayBuffer(4)); v.setFloat32(0, NaN); bytes(v)", "7f c0 00 00"},
      {"var v = new DataView(new ArrayBuffer(8)); v.setFloat64(0, -0); bytes(v)", "80 00 00 00 00 00 00 00"},
      {"var v = new DataView(new ArrayBuffer(8)); v.setFloat64(0, NaN); bytes(v)", "7f f8 00 00 00 00 00 00"},
      {"var v = new DataView(new ArrayBuffer(4)); v.setFloat32(0, 1 / 3); S(v.getFloat32(0))", "0.3333333432674408"},
      // A NaN whose low byte is set keeps its payload through getFloat64 and setFloat64.
      {"var v = new DataView(new ArrayBuffer(16)); v.setUint32(0, 0x7ff80000); v.setUint32(4, 0x12345);"
       " v.setFloat64(8, v.getFloat64(0)); bytes(new DataView(v.buffer, 8))",
       "7f f8 00 00 00 01 23 45"},
      {"var v = new DataView(new ArrayBuffer(8)); v.setUint32(0, 0x7f800001); v.setFloat32(4, v.getFloat32(0));"
       " bytes(new DataView(v.buffer, 4))",
       "7f c0 00 00"},
      {"var v = new DataView(new ArrayBuffer(8)); v.setBigInt64(0, -1n); bytes(v) + '|' + v.getBigUint64(0) + '|' +"
       " v.getBigInt64(0)",
       "ff ff ff ff ff ff ff ff|18446744073709551615|-1"},
      {"var v = new DataView(new ArrayBuffer(8)); v.setBigUint64(0, 2n ** 64n + 5n, true); S(v.getBigInt64(0, true))", "5"},
      {"var v = new DataView(new ArrayBuffer(8)); v.setBigInt64(0, -(2n ** 63n)); S(v.getBigInt64(0))",
       "-9223372036854775808"},
      {"new DataView(new ArrayBuffer(8)).setBigInt64(0, 1)", "TypeError: Cannot convert Number to BigInt"},
      {"new DataView(new ArrayBuffer(0)).setBigInt64(0)", "TypeError: Invalid primitive 'undefined'"},
      {"var v = new DataView(new ArrayBuffer(8)); v.setUint32(0, -1); S(v.getUint32(0)) + ',' + v.getInt32(0)",
       "4294967295,-1"},
      {"var v = new DataView(new ArrayBuffer(8)); v.setInt8(0, 1, true); S(v.getInt8(0, false))", "1"},
      {"var v = new DataView(new ArrayBuffer(8)); S(v.getInt8(undefined) + v.getInt8(null) + v.getInt8(-0.5))", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_with_bytes(c.source), c.expected) << c.source;
}

TEST_F(DataViewObjects, Bounds) {
  const Case cases[] = {
      {"new DataView(new ArrayBuffer(8)).getUint16(7)", "RangeError: Index out of bounds"},
      {"S(new DataView(new ArrayBuffer(8)).getUint16(6))", "0"},
      {"new DataView(new ArrayBuffer(8)).getInt8(-1)", "RangeError: Index is out of range"},
      {"new DataView(new ArrayBuffer(8)).getInt8(Symbol())", "TypeError: cannot convert symbol to number"},
      // A getter or setter whose conversion shrinks the buffer below the view.
      {"var b = new ArrayBuffer(8, {maxByteLength: 8}); var v = new DataView(b, 0, 8);"
       " v.setUint8(0, {valueOf() { b.resize(0); return 1; }})",
       "TypeError: DataView is out of bounds"},
      {"var b = new ArrayBuffer(8, {maxByteLength: 8}); var v = new DataView(b, 0, 8);"
       " v.getUint8({valueOf() { b.resize(0); return 0; }})",
       "TypeError: DataView is out of bounds"},
      // Length-tracking views follow the buffer; fixed views go out of bounds and come back.
      {"var b = new ArrayBuffer(4, {maxByteLength: 32}); var v = new DataView(b, 2); b.resize(16); S(v.byteLength)",
       "14"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 32}); var v = new DataView(b, 2); b.resize(1); v.byteLength",
       "TypeError: DataView is out of bounds"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 32}); var v = new DataView(b, 2); b.resize(2); S(v.byteLength)",
       "0"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}); var v = new DataView(b, 0, 4); b.resize(3);"
       " var r = []; try { v.getInt8(0); } catch (e) { r.push(e.message); } b.resize(4); r.push(v.byteLength); r.join()",
       "DataView is out of bounds,4"},
  };
  check(cases);
}

// The element reached by the interpreter's direct get and set: the edges of views with an
// offset and a fixed length, of length-tracking views, and of a fixed view whose buffer shrinks
// under it, each compared with the same access made through call() (which takes the method's
// general path).
TEST_F(DataViewObjects, ElementEdgesOfOffsetAndTrackingViews) {
  const Case cases[] = {
      {R"JS(
        var b = new ArrayBuffer(16, {maxByteLength: 32});
        var views = [new DataView(b), new DataView(b, 3), new DataView(b, 5, 7), new DataView(b, 16), new DataView(b, 9, 0)];
        function at(f) { try { return String(f()); } catch (e) { return e.name; } }
        var out = [];
        for (var round = 0; round < 3; round++) {
          if (round == 1) b.resize(10);
          if (round == 2) b.resize(24);
          for (var w = 0; w < views.length; w++) {
            var v = views[w];
            for (var i = -1; i <= 17; i++) {
              var direct = at(function () { v.setUint16(i, 0x0102 + i, true); return v.getUint16(i); });
              var called = at(function () { DataView.prototype.setUint16.call(v, i, 0x0102 + i, true);
                                            return DataView.prototype.getUint16.call(v, i); });
              if (direct !== called) out.push(round + '/' + w + '/' + i + ':' + direct + '!=' + called);
            }
            out.push(at(function () { return v.getUint8(0); }) + ' ' + at(function () { return v.getInt8(2 ** 53 - 1); }));
          }
        }
        out.join())JS",
       // node 20's answer.
       "2 RangeError,2 RangeError,2 RangeError,RangeError RangeError,RangeError RangeError,"
       "2 RangeError,2 RangeError,TypeError TypeError,TypeError TypeError,RangeError RangeError,"
       "2 RangeError,2 RangeError,2 RangeError,2 RangeError,RangeError RangeError"},
  };
  check(cases);
}

// The embedding layer may detach a buffer: every accessor then reports the view out of bounds.
TEST_F(DataViewObjects, DetachedBuffer) {
  auto r = script::run_script(agent, gc, "var b = new ArrayBuffer(8); var v = new DataView(b); b");
  ASSERT_TRUE(r);
  ASSERT_TRUE(array_buffer::detach(agent, ArrayBuffer::from_id(r->heap_id())));
  const Case cases[] = {
      {"S(v.buffer === b)", "true"},
      {"v.byteLength", "TypeError: DataView is out of bounds"},
      {"v.byteOffset", "TypeError: DataView is out of bounds"},
      {"v.getInt8(0)", "TypeError: DataView is out of bounds"},
      {"v.getInt8(-1)", "RangeError: Index is out of range"},
      {"new DataView(b)", "TypeError: attempting to access detached ArrayBuffer"},
      {"b.slice()", "TypeError: Cannot slice a detached ArrayBuffer"},
      {"[b.byteLength, b.maxByteLength, b.detached].join()", "0,0,true"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
