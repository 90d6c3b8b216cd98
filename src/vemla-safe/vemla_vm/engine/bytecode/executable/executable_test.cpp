/*
 * Tests the pieces around an executable record: switch tables, the shared code block, the
 * collector's visit, store lookup, the check for bodies that only store into this, the verifier
 * and the listing. Some tests write bytes and constants by hand; others build through
 * ExecutableContext, whose finish puts the record into a store and reports failure through the
 * pending error. The tests share no state: one that needs a Heap or a store makes its own.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/executable_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/verify.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {
namespace {

using I = Instruction;

// The dense part has one entry for each integer from the smallest case to the largest, and it is
// left empty when the span is too wide or a case is not an Integer.
TEST(SwitchTable, DensePartOnlyForNarrowIntegerCases) {
  Heap heap;
  struct Case {
    const char* what;
    std::vector<Value> cases;
    size_t dense;
  };
  // The expected size is largest - smallest + 1: -3 to 4 gives 8, and 0 to 255 gives 256, which
  // still fits. 0 to 256 would need 257 and gets no dense part. One case of another kind is enough
  // to lose it for the whole switch.
  const Case cases[] = {
      {"0, 3, 255", {Value::integer(0), Value::integer(3), Value::integer(255)}, 256},
      {"0, 256", {Value::integer(0), Value::integer(256)}, 0},
      {"-3, 4", {Value::integer(-3), Value::integer(4)}, 8},
      {"1, 2, 1", {Value::integer(1), Value::integer(2), Value::integer(1)}, 2},
      {"a string case", {Value::integer(1), String::from_str(heap, "1").value()}, 0},
      {"a number that is no Integer", {Value::integer(1), *Value::try_from_f64(1.5)}, 0},
      {"negative zero", {Value::integer(1), Value::neg_zero()}, 0},
      {"a BigInt", {Value::small_bigint(1)}, 0},
      {"no cases", {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<SwitchCase> list;
    // Targets are 10, 20, 30 and so on, never 0, because a 0 in the dense part stands for a gap.
    for (size_t i = 0; i < c.cases.size(); ++i) list.push_back({static_cast<uint16_t>(i), static_cast<uint32_t>(10 * (i + 1))});
    SwitchTable t = build_switch_table(list, c.cases);
    EXPECT_EQ(t.dense.size(), c.dense) << c.what;
    // The full case list is kept whether or not there is a dense part, repeated values included.
    EXPECT_EQ(t.cases.size(), c.cases.size()) << c.what;
  }
  // 1, 2, 1: value 1 leads to the first case.
  std::vector<Value> k = {Value::integer(1), Value::integer(2), Value::integer(1)};
  // The index is the value less the minimum: value 1 is at 0 and value 2 at 1. The third case
  // repeats value 1, so its target 30 must not replace 10, as a switch takes the first case that
  // matches.
  SwitchTable t = build_switch_table({{0, 10}, {1, 20}, {2, 30}}, k);
  EXPECT_EQ(t.minimum, 1);
  EXPECT_EQ(t.dense, (std::vector<uint32_t>{10, 20}));
  // 0, 3, 255: the gaps are 0.
  std::vector<Value> w = {Value::integer(0), Value::integer(3), Value::integer(255)};
  SwitchTable u = build_switch_table({{0, 5}, {1, 6}, {2, 7}}, w);
  EXPECT_EQ(u.dense[0], 5u);
  EXPECT_EQ(u.dense[1], 0u);
  EXPECT_EQ(u.dense[3], 6u);
  EXPECT_EQ(u.dense[255], 7u);
}

// The code block takes its stream, constants, caches and sites at creation, and derives each
// site's name word from the constant that the site's index picks.
TEST(ExecutableCode, OneBlockWithPaddedStreamAndSiteNames) {
  Heap heap;
  Value name = String::from_str(heap, "a long binding name").value();
  Value small = String::from_str(heap, "x").value();
  std::vector<uint8_t> stream = {0, 49};
  std::vector<Value> constants = {name, Value::integer(3), small};
  std::vector<uint32_t> caches = {7, 9};
  // These index the three constants: 0 and 2 pick strings, 1 picks the Integer, and 65535 lies
  // past the end. The last two must give the empty name word instead of failing.
  std::vector<uint16_t> sites = {0, 1, 2, 65535};
  ExecutableCodeRef code = ExecutableCode::create(heap, stream, constants, caches, sites);
  // The stream span counts the padding after the two code bytes, while the view's code_length of 2
  // does not. Reading indexes 2 and 9 checks that the padding is zeroed and at least eight bytes
  // long.
  EXPECT_EQ(code->stream().size(), 2 + kStreamPadding);
  EXPECT_EQ(code->stream()[2], 0);
  EXPECT_EQ(code->stream()[9], 0);
  EXPECT_EQ(code->constants()[1], Value::integer(3));
  EXPECT_EQ(code->caches()[1], 9u);
  ASSERT_EQ(code->sites().size(), 4u);
  // The word is the string value's raw bits, for a heap string and a short one alike, which is why
  // a sweep has to rewrite it.
  EXPECT_EQ(code->sites()[0].name, name.raw());
  EXPECT_EQ(code->sites()[1].name, empty_site_name_word());  // not a string
  EXPECT_EQ(code->sites()[2].name, small.raw());
  EXPECT_EQ(code->sites()[3].name, empty_site_name_word());  // identifier index capped
  EXPECT_EQ(code->sites()[0].cache, BindingSite::kUnresolved);
  // The interpreter's view holds the same parts and counts.
  const ExecutableCode::View& view = code->view();
  // Pointers are compared, not contents: the view has to refer to the block's own storage.
  EXPECT_EQ(view.code, code->stream().data());
  EXPECT_EQ(view.code_length, 2u);
  EXPECT_EQ(view.constants, code->constants().data());
  EXPECT_EQ(view.constant_count, 3u);
  EXPECT_EQ(view.sites, code->sites().data());
  EXPECT_EQ(view.site_count, 4u);
  EXPECT_EQ(view.caches, code->caches().data());
  EXPECT_EQ(view.cache_count, 2u);
  // Shared, counted.
  ExecutableCodeRef other = code;
  // Copying the reference raises the count and leaves the bytes where they are, so both references
  // see the same stream.
  EXPECT_EQ(code->ref_count(), 2u);
  EXPECT_EQ(other->stream().data(), code->stream().data());
}

// Records what a visit of a record sees, in order.
struct Recorder : ExecutableVisitor {
  std::vector<std::string> seen;
  void executable(Executable& e) override { seen.push_back("E" + std::to_string(e.id())); }
  // Only the tag is kept, so the expected lists show the kind of a value and not which value it
  // was.
  void value(Value& v) override { seen.push_back("V" + std::to_string(v.tag_byte())); }
  void cache(uint32_t& id) override { seen.push_back("K" + std::to_string(id)); }
  void shape(uint32_t& id) override { seen.push_back("S" + std::to_string(id)); }
  void site_name(uint64_t&) override { seen.push_back("N"); }
};

// Builds one record with a handle of each kind the visitor knows, then compares the order in which
// the visit reports them. The letter before a number tells equal ids apart: K4 is a cache and E4
// an executable.
TEST(ExecutableRecord, CollectorVisitsInRecordOrder) {
  Heap heap;
  ExecutableStore store;
  PendingCompileError pending;
  ExecutableContext c(heap);
  // The nested ids are made up. Bodies 2, 4 and 5 have no record in this store, which gets just
  // one, so neither the visit nor the verifier may depend on finding them.
  c.field_initializer = Executable::from_id(1);
  c.add_instruction_with_constant(I::StoreConstant, Value::integer(1));
  c.add_instruction_with_cache(I::GetValueWithCache, 4);
  auto site = c.new_site();
  c.add_instruction_with_identifier_and_site(I::GetBindingAtSite, String::from_str(heap, "x").value(), *site);
  // The values run from 100 to 60099, all different from each other and from the 1 above, so
  // merging equal constants could not bring the count below the 60000 checked later.
  for (int i = 0; i < 60000; ++i) c.add_constant(Value::integer(100 + i));
  c.add_instruction_with_constant(I::StoreConstant, Value::null());
  c.add_arrow_function_expression({FunctionSummary{.executable = Executable::from_id(2)}, NameSource::None});
  c.add_shape(3);
  c.add_function_expression({String::from_str(heap, "a long function name").value(),
                             FunctionSummary{.executable = Executable::from_id(4)}, NameSource::None, 0, 0});
  c.add_class_initializer({Executable::from_id(5), false});
  Executable e = c.finish(store, pending);
  ASSERT_FALSE(pending.message.has_value());
  Recorder r;
  visit_executable_record(store.get_mut(e), r);
  ASSERT_GT(r.seen.size(), 60000u);
  // The record's own field initialiser comes first, ahead of the constants, whose first entry is
  // the Integer 1.
  EXPECT_EQ(r.seen[0], "E1");
  EXPECT_EQ(r.seen[1], "V8");
  // The last nine entries cover what follows the long run of constants. Site names come last, and
  // the class initialiser's body 5 just before them.
  std::vector<std::string> tail(r.seen.end() - 9, r.seen.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"V8", "K4", "V2", "E2", "S3", "E4", "V4", "E5", "N"}));
  EXPECT_TRUE(verify_executable(heap, store.get(e)).ok());
}

// The call paths' lookup answers the one record made and nothing for the handles around it:
// id 0 (whose index wraps), the id one past the last record and the largest id.
TEST(ExecutableStore, FindAnswersOnlyRecordsThatExist) {
  Heap heap;
  ExecutableStore store;
  PendingCompileError pending;
  ExecutableContext c(heap);
  c.add_instruction_with_constant(I::StoreConstant, Value::integer(1));
  const Executable e = c.finish(store, pending);
  ASSERT_FALSE(pending.message.has_value());
  // Addresses are compared, so find has to return the stored record itself and not a copy.
  EXPECT_EQ(store.find(e), &store.get(e));
  for (const uint32_t id : {0u, e.id() + 1, UINT32_MAX}) EXPECT_EQ(store.find(Executable::from_id(id)), nullptr) << id;
}

// A body qualifies when it is one or more whole stores into this, followed by any number of pops,
// including none. The byte sequences are never run, only matched.
TEST(ThisStoreBody, OnlyStoresOfParametersOrConstantsIntoThisThenPops) {
  auto op = [](I i) { return static_cast<uint8_t>(i); };
  // An opcode byte is followed by 16-bit operands, low byte first: here the value comes from index
  // 1. The whole store takes 1 + 1 + 3 + 5 = 10 bytes.
  const std::vector<uint8_t> slot = {op(I::ResolveThisBinding), op(I::Load), op(I::GetValueFromIndex), 1, 0,
                                     op(I::PutPropertyWithCache), 0, 0, 0, 0};
  const std::vector<uint8_t> constant = {op(I::ResolveThisBinding), op(I::Load), op(I::StoreConstant), 2, 0,
                                         op(I::PutPropertyWithCache), 1, 0, 1, 0};
  // Differs from the first sequence in its final instruction, which stores by key and has six
  // operand bytes instead of four.
  const std::vector<uint8_t> keyed = {op(I::ResolveThisBinding), op(I::Load), op(I::GetValueFromIndex), 0, 0,
                                      op(I::PutIndexPropertyWithCache), 0, 0, 0, 0, 0, 0};
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const std::vector<uint8_t> pop = {op(I::PopStack)};
  const std::vector<uint8_t> ret = {op(I::Return)};
  // Without its last byte the final store has four of its five bytes, so a matcher that reads
  // operands before checking the length would run past the end.
  std::vector<uint8_t> cut = slot;
  cut.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> ops;
    bool body;
  };
  const Case cases[] = {
      {"one parameter store", join({slot, pop}), true},
      {"stores of both kinds, no pop", join({slot, constant, slot}), true},
      {"two pops", join({constant, pop, pop}), true},
      {"nothing", {}, false},
      {"only pops", join({pop, pop}), false},
      {"a return after the stores", join({slot, ret}), false},
      {"a store after a pop", join({slot, pop, constant}), false},
      {"an index store", join({keyed, pop}), false},
      {"a cut store", cut, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_this_store_body(c.ops), c.body) << c.what;
}

// Each case is a whole instruction stream, paired with the exact error text: the byte offset, the
// instruction's name and the reason. Opcodes are written as numbers, so renumbering Instruction
// changes what these bytes mean.
TEST(Verifier, RefusesMalformedRecords) {
  Heap heap;
  ExecutableStore store;
  auto make = [&](std::vector<uint8_t> bytes, std::vector<Value> constants) {
    ExecutableHeapData r;
    // With no caches, no sites and an empty list of switch tables, even switch table index 0 is
    // out of range.
    r.code = ExecutableCode::create(heap, bytes, constants, {}, {});
    r.switch_tables = std::make_shared<std::vector<SwitchTable>>();
    return r;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;  // empty: accepted
  };
  // In an operator word the top four bits are the operator code: bytes 0, 0x50 make 0x5000, code
  // 5, which is refused, while 0x1000 is accepted. Jump targets are byte offsets: the jump at 1 to
  // offset 2 lands in its own operand. For opcode 255, word 0x3005 passes with flags 5 but fails
  // with flags 1; the two differ only in the bit worth 4, which allows an index in the word.
  const Case cases[] = {
      {{14, 0, 0, 49}, ""},
      {{17, 5, 0, 0, 0}, ""},                                   // a jump to the end of the instructions
      {{17, 6, 0, 0, 0}, "at 0: Jump: jump target is not an instruction start"},
      {{0, 17, 2, 0, 0, 0}, "at 1: Jump: jump target is not an instruction start"},
      {{14, 1, 0}, "at 0: StoreConstant: constant index out of range"},
      {{19, 0, 0}, "at 0: ResolveBinding: identifier is not a string constant"},
      {{185, 8, 0}, "at 0: ThrowError: unknown error kind"},
      {{10, 0, 0x50}, "at 0: ApplyBinaryOperatorAndMove: operator word out of range"},
      {{10, 0, 0xC0}, "at 0: ApplyBinaryOperatorAndMove: operator word out of range"},
      {{232, 10, 0, 8, 0, 0, 0, 0, 0}, "at 0: JumpIfResultComparesWithConstant: typeof code out of range"},
      {{243, 0, 0, 1, 0, 0, 0, 0, 0}, "at 0: JumpIfIndexNot: reserved operand is not zero"},
      {{4, 0, 0, 0, 0}, "at 0: JumpToCase: switch table index out of range"},
      {{246}, ""},
      {{247}, ""},
      {{248, 0, 0x10}, ""},
      {{248, 0, 0x50}, "at 0: ApplyBinaryOperatorToInt32: operator word out of range"},
      {{248, 0, 0x08}, "at 0: ApplyBinaryOperatorToInt32: operator word carries an index or push flag"},
      {{249, 0, 0, 0, 0}, "at 0: LoadGlobalAtSite: identifier is not a string constant"},
      {{253, 0, 0}, ""},
      {{254, 0, 0, 0, 0}, ""},
      {{255, 0, 0x30, 3, 0}, ""},
      {{255, 5, 0x30, 5, 0}, ""},
      {{255, 0, 0x30, 8, 0}, "at 0: ApplyBinaryOperatorReusingOperand: dead-operand flag out of range"},
      {{255, 0, 0x38, 1, 0}, "at 0: ApplyBinaryOperatorReusingOperand: operator word carries an index or push flag"},
      {{255, 5, 0x30, 1, 0}, "at 0: ApplyBinaryOperatorReusingOperand: operator word carries an index or push flag"},
      {{255, 0, 0x50, 1, 0}, "at 0: ApplyBinaryOperatorReusingOperand: operator word out of range"},
      {{255}, "at 0: corrupt instruction"},
      {{14, 0}, "at 0: corrupt instruction"},
  };
  for (const Case& c : cases) {
    // The single constant is the Integer 1, so index 0 is valid and index 1 is not, and an
    // instruction that takes constant 0 as an identifier fails because it is no string.
    ExecutableHeapData r = make(c.bytes, {Value::integer(1)});
    auto v = verify_executable(heap, r);
    EXPECT_EQ(v.ok() ? std::string() : v.error(), c.error);
  }
}

// Compares the whole listing as text, so it also fixes instruction lengths and the way the context
// joins instructions.
TEST(Listing, ShowsOperandsByKind) {
  Heap heap;
  ExecutableStore store;
  PendingCompileError pending;
  ExecutableContext c(heap);
  c.add_instruction_with_constant(I::StoreConstant, String::from_str(heap, "hello").value());
  // This Load, the constant 1.5 and the addition come out as one ApplyBinaryOperatorWithConstant
  // at offset 3. It takes five bytes, so the next instruction starts at 8.
  c.add_instruction(I::Load);
  c.add_instruction_with_constant(I::StoreConstant, *Value::try_from_f64(1.5));
  c.add_instruction(I::ApplyAdditionBinaryOperator);
  c.add_instruction_with_immediate(I::PutValueToIndex, 4);
  auto site = c.new_site();
  c.add_binding_at_site_once(I::GetBindingAtSiteOnce, String::from_str(heap, "x").value(), *site, 2);
  JumpSlot j = c.add_instruction_with_jump_slot(I::JumpIfTrue);
  // The target is the current end of the code, so this has to come before Return is added: the
  // jump at 20 is five bytes long and leads to 25, where Return then starts.
  c.set_jump_target_here(j);
  c.add_instruction(I::Return);
  Executable e = c.finish(store, pending);
  // Strings are quoted in the constants line but bare as operands, and the jump shows its absolute
  // offset.
  EXPECT_EQ(executable_listing(heap, store.get(e)),
            "\n=== Executing Executable ===\nConstants: [\"hello\", 1.5, \"x\"]\n\nInstructions:\n"
            "  0: StoreConstant(hello)\n"
            "  3: ApplyBinaryOperatorWithConstant(1.5, ApplyAdditionBinaryOperator)\n"
            "  8: PutValueToIndex(4)\n"
            "  11: GetBindingAtSiteOnce(x, of site 0 kept in 2)\n"
            "  20: JumpIfTrue(25)\n"
            "  25: Return\n");
}

}  // namespace
}  // namespace vemla::bytecode
