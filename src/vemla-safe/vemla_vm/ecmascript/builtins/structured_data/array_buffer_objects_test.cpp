// ArrayBuffer from script: the constructor's order of checks and messages, resizable buffers,
// slice with species constructors and shrinking conversions, and the unsupported transfers.
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/array_buffer_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/structured_data_test_support.h"

namespace vemla {
namespace {

using structured_data_test::Case;
using structured_data_test::ScriptTest;

using ArrayBufferObjects = ScriptTest;

// A case pairs a script with the text of its result, where an uncaught exception reads as its name
// and message. Two different limits show up: 2 ** 53 is refused by the conversion to an index,
// whose largest value is 2 ** 53 - 1, while 2 ** 31 + 1 converts and then meets the allocation
// cap. An options argument that is not an object, such as 5, is ignored and gives a fixed-length
// buffer. The 0 ending the prototype case's text is the getter's read count.
TEST_F(ArrayBufferObjects, Constructor) {
  const Case cases[] = {
      {"var b = new ArrayBuffer(); [b.byteLength, b.maxByteLength, b.resizable, b.detached].join()", "0,0,false,false"},
      {"S(new ArrayBuffer(8, {}).resizable)", "false"},
      {"S(new ArrayBuffer(8, 5).resizable)", "false"},
      {"S(new ArrayBuffer(8, {maxByteLength: undefined}).resizable)", "false"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 16}); [b.byteLength, b.maxByteLength, b.resizable].join()",
       "4,16,true"},
      {"ArrayBuffer(1)", "TypeError: Constructor ArrayBuffer requires 'new'"},
      {"new ArrayBuffer(-1)", "RangeError: Index is out of range"},
      {"new ArrayBuffer(2 ** 53)", "RangeError: Index is out of range"},
      {"new ArrayBuffer(2 ** 31 + 1)", "RangeError: Allocation too large"},
      {"new ArrayBuffer(0, {maxByteLength: -1})", "RangeError: Index is out of range"},
      {"new ArrayBuffer(0, {maxByteLength: 2 ** 32})", "RangeError: Allocation too large"},
      // byteLength over the maximum is refused before the new target's prototype is read.
      {"var read = 0; var nt = function () {}.bind();"
       "Object.defineProperty(nt, 'prototype', {get() { read++; return Object.prototype; }});"
       "try { Reflect.construct(ArrayBuffer, [8, {maxByteLength: 4}], nt); } catch (e) { S(e.message) + read }",
       "Byte length is over maximumm byte length0"},
      {"S(Object.getPrototypeOf(new ArrayBuffer(1)) === ArrayBuffer.prototype)", "true"},
      {"function F() {} F.prototype = Array.prototype;"
       "S(Object.getPrototypeOf(Reflect.construct(ArrayBuffer, [1], F)) === Array.prototype)",
       "true"},
      {"S(ArrayBuffer[Symbol.species] === ArrayBuffer)", "true"},
      {"[ArrayBuffer.isView(new ArrayBuffer(1)), ArrayBuffer.isView(), ArrayBuffer.isView({})].join()",
       "false,false,false"},
      {"S(Object.prototype.toString.call(new ArrayBuffer(1)))", "[object ArrayBuffer]"},
  };
  check(cases);
}

// The result "28" is two numbers joined: the byte length shrunk to 2 and the maximum, still 8. A
// length of -1 fails in the index conversion, before it can be compared with the maximum, so its
// message differs from that of 9 over a maximum of 8.
TEST_F(ArrayBufferObjects, Resize) {
  const Case cases[] = {
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}); b.resize(8); S(b.byteLength)", "8"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}); b.resize(2); S(b.byteLength) + b.maxByteLength", "28"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}); b.resize(9)",
       "RangeError: Attempted to resize beyond ArrayBuffer maxByteLength"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}); b.resize(-1)", "RangeError: Index is out of range"},
      // A fixed-length buffer is refused before the argument is converted.
      {"var called = 0; try { new ArrayBuffer(4).resize({valueOf() { called++; return 1; }}); }"
       " catch (e) { S(e.message) + called }",
       "Attempted to resize fixed length ArrayBuffer0"},
      {"ArrayBuffer.prototype.resize.call({}, 1)", "TypeError: Expected this to be ArrayBuffer"},
      {"Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get.call(1)",
       "TypeError: Expected this to be ArrayBuffer"},
  };
  check(cases);
}

// On 8 bytes, slice(-2) starts at 8 - 2 = 6 and yields 2 bytes; slice(4, 2) ends before it starts
// and yields 0. A species constructor may return a larger buffer: slice(2) needs 6 bytes, gets 16,
// and returns that buffer untrimmed. In the shrinking case the length 8 was read before valueOf
// ran, so first is 4 and the new length 4; the source then holds only 2 bytes, so nothing is
// copied and the result still has 4.
TEST_F(ArrayBufferObjects, Slice) {
  const Case cases[] = {
      {"S(new ArrayBuffer(8).slice(-2).byteLength)", "2"},
      {"S(new ArrayBuffer(8).slice(4, 2).byteLength)", "0"},
      {"S(new ArrayBuffer(8).slice(0, -Infinity).byteLength)", "0"},
      {"S(new ArrayBuffer(8).slice(-Infinity, Infinity).byteLength)", "8"},
      {"var b = new ArrayBuffer(8); b.constructor = {[Symbol.species]: function () { return b; }}; b.slice()",
       "TypeError: Construction returned the original ArrayBuffer"},
      {"var b = new ArrayBuffer(8); b.constructor = {[Symbol.species]: function () { return new ArrayBuffer(1); }};"
       " b.slice()",
       "TypeError: Construction returned a smaller ArrayBuffer than requested"},
      {"var b = new ArrayBuffer(8); b.constructor = {[Symbol.species]: function () { return {}; }}; b.slice()",
       "TypeError: Expected this to be ArrayBuffer"},
      {"var b = new ArrayBuffer(8); b.constructor = {[Symbol.species]: function () { return new ArrayBuffer(16); }};"
       " S(b.slice(2).byteLength)",
       "16"},
      // A start whose valueOf shrinks the source below first: the copy follows the new length.
      {"var b = new ArrayBuffer(8, {maxByteLength: 8});"
       " S(b.slice({valueOf() { b.resize(2); return 4; }}).byteLength)",
       "4"},
      {"ArrayBuffer.prototype.slice.call(1)", "TypeError: Expected this to be ArrayBuffer"},
  };
  check(cases);
}

// The receiver is not checked at all: calling transfer on the number 1 gives the same plain Error
// as a real buffer would, not the TypeError of the other methods.
TEST_F(ArrayBufferObjects, TransfersAreNotSupported) {
  const Case cases[] = {
      {"ArrayBuffer.prototype.transfer.call(1)", "Error: ArrayBuffer.prototype.transfer not implemented"},
      {"new ArrayBuffer(1).transferToFixedLength()",
       "Error: ArrayBuffer.prototype.transferToFixedLength not implemented"},
  };
  check(cases);
}

// The embedding layer's path and the engine-only operations on records.
TEST_F(ArrayBufferObjects, RecordsAndDetach) {
  auto b = array_buffer::create(agent, 16);
  ASSERT_TRUE(b);
  ArrayBufferHeapData& r = records::array_buffer(heap, *b);
  EXPECT_EQ(r.byte_length(), 16u);
  EXPECT_FALSE(r.is_resizable());
  for (uint8_t x : r.block.bytes()) EXPECT_EQ(x, 0);
  auto empty = array_buffer::create(agent, 0);
  ASSERT_TRUE(empty);
  // A zero-length buffer still has a present block. Its length cannot tell it from a detached
  // buffer, which reports 0 as well.
  EXPECT_TRUE(records::array_buffer(heap, *empty).block.is_present());
  EXPECT_EQ(records::array_buffer(heap, *empty).byte_length(), 0u);

  // The 8-byte BigInt store: in range, at the end, past the end, both byte orders.
  array_buffer::set_value_in_buffer(agent, *b, 8, Value::small_bigint(-1));
  // The value -1 is all one bits, so the store at 8 fills bytes 8 to 15 and ends exactly at the
  // buffer's end.
  EXPECT_EQ(records::array_buffer(heap, *b).block.data()[15], 0xFF);
  array_buffer::set_value_in_buffer(agent, *b, 9, Value::small_bigint(1));  // length - 7: nothing
  // Eight bytes from 9 would reach byte 16, one past the end, so the whole store is dropped. A
  // partial store of 1 would have left 0 in byte 15.
  EXPECT_EQ(records::array_buffer(heap, *b).block.data()[15], 0xFF);
  array_buffer::set_value_in_buffer(agent, *b, 0, Value::small_bigint(1), false);
  // With false as the last argument the most significant byte comes first, so the 1 lands in byte
  // 7 and byte 0 is 0.
  EXPECT_EQ(records::array_buffer(heap, *b).block.data()[7], 1);
  EXPECT_EQ(records::array_buffer(heap, *b).block.data()[0], 0);

  ASSERT_TRUE(array_buffer::detach(agent, *b));
  const ArrayBufferHeapData& d = records::array_buffer(heap, *b);
  EXPECT_TRUE(d.is_detached());
  EXPECT_EQ(d.byte_length(), 0u);
  EXPECT_EQ(d.max_length(), 0u);
  // Passing true here makes the detach fail with a key mismatch, whereas the call above without it
  // succeeds.
  auto keyed = array_buffer::detach(agent, *empty, true);
  ASSERT_FALSE(keyed);
  EXPECT_EQ(error_of(keyed), "TypeError: Mismatching array buffer detach keys");
}

// Collections run while buffers are made (their blocks spend the collection budget): the dead
// go with their blocks, the live ones move with their bytes, and a view keeps its buffer alive.
TEST_F(ArrayBufferObjects, CollectionsKeepLiveBuffersAndTheirBytes) {
  // Each buffer carries its own index in its last four bytes (65536 - 4 = 65532). Of the 400,
  // those with i % 3 equal to 0 are dropped, 133 are kept directly and 133 are reachable only
  // through their view. Element j of keep must then read 3 * j + 1 and element k of views 3 * k +
  // 2, so a lost, swapped or unmoved block shows up in bad.
  EXPECT_EQ(run("var keep = [], views = [];"
                " for (var i = 0; i < 400; i++) { var b = new ArrayBuffer(64 * 1024); var v = new DataView(b);"
                "   v.setUint32(65532, i); if (i % 3 === 1) keep.push(b); if (i % 3 === 2) views.push(v); }"
                " var bad = 0;"
                " for (var j = 0; j < keep.length; j++) if (new DataView(keep[j]).getUint32(65532) !== 3 * j + 1) bad++;"
                " for (var k = 0; k < views.length; k++) if (views[k].getUint32(65532) !== 3 * k + 2) bad++;"
                " S(bad) + ':' + keep.length + ':' + views.length"),
            "0:133:133");
  // Without this the test could pass with no collection having run, and would prove nothing about
  // moved records.
  EXPECT_GT(heap.gc_count(), 2u);
}

TEST(DataBlock, ReallocKeepsAndZeroes) {
  std::optional<DataBlock> b = DataBlock::allocate_zeroed(16);
  ASSERT_TRUE(b);
  for (size_t i = 0; i < 16; ++i) b->data()[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(b->realloc(8));
  // Growing back from 8 to 12 must not bring the old bytes 9 to 12 back: the added part reads as
  // zero.
  ASSERT_TRUE(b->realloc(12));
  const uint8_t want[12] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(b->data()[i], want[i]) << i;
  // Shrinking to 0 keeps the block present, so it can grow again; only release takes the block
  // away for good.
  ASSERT_TRUE(b->realloc(0));
  EXPECT_TRUE(b->is_present());
  ASSERT_TRUE(b->realloc(16));
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(b->data()[i], 0) << i;
  b->release();
  EXPECT_FALSE(b->is_present());
  EXPECT_TRUE(b->realloc(4));  // a detached block stays detached
  EXPECT_FALSE(b->is_present());
}

// A buffer made under the heap limit counts toward it and is released by a collection.
TEST_F(ArrayBufferObjects, BlocksCountTowardTheHeapLimit) {
  // The limit is 8 MiB, so the single 16 MiB buffer is refused at once.
  agent.set_heap_limit(8u << 20);
  EXPECT_EQ(run("new ArrayBuffer(16 * 1024 * 1024)"), "RangeError: Out of memory: allocation over the heap limit");
  // These buffers add up to 64 MiB, eight times the limit, but none is kept. The loop can finish
  // only if collections give the bytes of dead blocks back to the count.
  EXPECT_EQ(run("for (var i = 0; i < 64; i++) new ArrayBuffer(1024 * 1024); 'done'"), "done");
  // A maximum of 64 MiB passes under the 8 MiB limit because only the byte length, here 0, is
  // allocated when the buffer is made.
  EXPECT_EQ(run("var b = new ArrayBuffer(0, {maxByteLength: 2 ** 26}); S(b.maxByteLength)"), "67108864");
  // Kept buffers past the limit end the script (the error, or the out-of-memory termination).
  EXPECT_NE(run("var keep = []; for (var i = 0; i < 64; i++) keep.push(new ArrayBuffer(1024 * 1024)); 'kept'"),
            "kept");
}

}  // namespace
}  // namespace vemla
