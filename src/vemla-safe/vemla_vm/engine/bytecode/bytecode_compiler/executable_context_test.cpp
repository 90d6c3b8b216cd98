/*
 * Checks the bytecode emitter by appending instructions to an ExecutableContext and comparing the
 * decoded stream text with an exact string. The fusion and undo tests are tables of short
 * emissions run by one helper, each row on its own context, so indices in the expected text start
 * from 0. Later tests cover index assignment for constants, caches and shapes, then the operand
 * and size limits. A limit is recorded as a deferred error while appending goes on, and finish()
 * turns it into an executable that throws the message. The last tests cover the code size cap and
 * the interrupt poll.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/executable_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/verify.h"
#include "vemla-safe/vemla_vm/engine/bytecode/test_support.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {
namespace {

using I = Instruction;
using testing::decode;

// GoogleTest builds a new fixture for each test, so strings and contexts from one test are not
// seen by another. Rows that need str() or num() capture this; the others capture nothing, or a
// constant made beforehand.
class ContextTest : public ::testing::Test {
 protected:
  Value str(std::string_view s) { return String::from_str(heap, s).value(); }
  Value num(int64_t n) { return Value::integer(n); }
  // Contexts are built on this heap and the strings used as constants are created in it, so it has
  // to outlive both. As a fixture member it does, since contexts are locals of the test body.
  Heap heap;
};

// One emission and the stream it must leave, as a row of a table.
struct Emission {
  const char* what;
  // Takes the context by reference and may also hold expectations of its own, as the undo_load
  // rows do for the return value.
  std::function<void(ExecutableContext&)> emit;
  // Instructions are separated by "; " and followed by their decoded operands, which are table
  // indices where the emission passed a constant, identifier or cache. Text is compared whole, so
  // a leftover or missing instruction fails the row.
  const char* expected;
};

// A new context per row keeps constants, caches and fusion history from leaking into the next row.
// EXPECT rather than ASSERT lets the remaining rows run after a failure, and row.what names the
// one that failed.
void run_table(Heap& heap, std::initializer_list<Emission> rows) {
  for (const Emission& row : rows) {
    ExecutableContext c(heap);
    row.emit(c);
    EXPECT_EQ(decode(c.bytes()), row.expected) << row.what;
  }
}

// Covers appends without an operand, which may rewrite the instructions already at the end of the
// stream. In the packed operator word the operator sits from bit 12 up, bit 11 (2048) says the
// result is also pushed, and the low 11 bits hold a slot.
TEST_F(ContextTest, TableAFusesPlainAppends) {
  Value seven = num(7);
  run_table(heap, {
      {"slot read then Load", [](auto& c) {
         c.add_instruction_with_immediate(I::GetValueFromIndex, 3);
         c.add_instruction(I::Load);
       }, "LoadFromIndex 3"},
      {"a jump target between them stops it", [](auto& c) {
         c.add_instruction_with_immediate(I::GetValueFromIndex, 3);
         // A jump may land between the two instructions and must find a Load of its own to run.
         // Dropping the history keeps the pair apart; without this call the stream would be
         // LoadFromIndex 3, as in the row above.
         c.forget_recent_instructions();
         c.add_instruction(I::Load);
       }, "GetValueFromIndex 3; Load"},
      {"two slots then Load", [](auto& c) {
         c.add_instruction_with_immediate(I::LoadFromIndex, 1);
         // Fusion goes in two steps: this append already forms LoadFromIndexGetFromIndex 1 2, and
         // the Load that follows turns the second half into a push as well.
         c.add_instruction_with_immediate(I::GetValueFromIndex, 2);
         c.add_instruction(I::Load);
       }, "LoadFromIndexLoadFromIndex 1 2"},
      {"keep-reference read, PushReference, Load", [this](auto& c) {
         // The 5 is a cache key, not an operand. The context maps it to the first free cache
         // index, so the decoded instruction shows 0 for the identifier and 0 for the cache.
         c.add_instruction_with_identifier_and_cache(I::GetPropertyWithCacheKeepReference, str("x"), 5);
         c.add_instruction(I::PushReference);
         c.add_instruction(I::Load);
       }, "LoadPropertyWithCachePushReference 0 0"},
      {"PushReference then Load", [](auto& c) {
         c.add_instruction(I::PushReference);
         c.add_instruction(I::Load);
       }, "PushReferenceAndLoad"},
      {"operator with constant then Load sets the push flag", [seven](auto& c) {
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, seven);
         // This append folds the leading Load and the constant into
         // ApplyBinaryOperatorWithConstant 0 0. The next Load adds no instruction but sets bit 11
         // of the second operand, giving 2048.
         c.add_instruction(I::ApplyAdditionBinaryOperator);
         c.add_instruction(I::Load);
       }, "ApplyBinaryOperatorWithConstant 0 2048"},
      {"plain operator then Load", [](auto& c) {
         // Subtraction is operator 1, so the word is 1 * 4096 for the operator plus 2048 for the
         // push, which is 6144.
         c.add_instruction(I::ApplySubtractionBinaryOperator);
         c.add_instruction(I::Load);
       }, "ApplyBinaryOperatorAndMove 6144"},
      {"exponentiation never fuses with Load", [](auto& c) {
         c.add_instruction(I::ApplyExponentialBinaryOperator);
         c.add_instruction(I::Load);
       }, "ApplyExponentialBinaryOperator; Load"},
      {"binding read then Load", [this](auto& c) {
         c.add_instruction_with_identifier_and_site(I::GetBindingAtSite, str("x"), 0);
         c.add_instruction(I::Load);
       }, "LoadBindingAtSite 0 0"},
      {"StoreConstant after a Load becomes LoadConstant", [seven](auto& c) {
         c.add_instruction(I::Load);
         // The trailing Load can merge with this constant because an earlier Load precedes it. The
         // next row has a slot read there instead, and the same two appends stay separate.
         c.add_instruction_with_constant(I::StoreConstant, seven);
         c.add_instruction(I::Load);
       }, "Load; LoadConstant 0"},
      {"StoreConstant after a slot read stays", [seven](auto& c) {
         c.add_instruction_with_immediate(I::GetValueFromIndex, 1);
         c.add_instruction_with_constant(I::StoreConstant, seven);
         c.add_instruction(I::Load);
       }, "GetValueFromIndex 1; StoreConstant 0; Load"},
      {"six LoadConstant in between still count", [this](auto& c) {
         c.add_instruction(I::Load);
         // The check for an earlier Load looks back past LoadConstant instructions, but over a
         // bounded distance: six in between are accepted, and the next row shows that seven are
         // not.
         for (int i = 0; i < 6; ++i) c.add_instruction_with_constant(I::LoadConstant, num(i));
         c.add_instruction_with_constant(I::StoreConstant, str("s"));
         c.add_instruction(I::Load);
       }, "Load; LoadConstant 0; LoadConstant 1; LoadConstant 2; LoadConstant 3; LoadConstant 4; LoadConstant 5; "
          "LoadConstant 6"},
      {"seven LoadConstant in between are too many", [this](auto& c) {
         c.add_instruction(I::Load);
         for (int i = 0; i < 7; ++i) c.add_instruction_with_constant(I::LoadConstant, num(i));
         c.add_instruction_with_constant(I::StoreConstant, str("s"));
         c.add_instruction(I::Load);
       }, "Load; LoadConstant 0; LoadConstant 1; LoadConstant 2; LoadConstant 3; LoadConstant 4; LoadConstant 5; "
          "LoadConstant 6; StoreConstant 7; Load"},
      {"computed read of a slot key", [](auto& c) {
         c.add_instruction(I::Load);
         // The slot read supplies the key, so the leading Load, the slot read, the property access
         // and GetValue all collapse into one instruction that carries slot 4.
         c.add_instruction_with_immediate(I::GetValueFromIndex, 4);
         c.add_instruction(I::EvaluatePropertyAccessWithExpressionKey);
         c.add_instruction(I::GetValue);
       }, "GetValueWithIndexKey 4"},
      {"computed read", [](auto& c) {
         c.add_instruction(I::EvaluatePropertyAccessWithExpressionKey);
         c.add_instruction(I::GetValue);
       }, "GetValueWithExpressionKey"},
      {"PopStack before Return", [](auto& c) {
         c.add_instruction(I::Load);
         // Both PopStack instructions go, not just the one next to Return, while the Load before
         // them stays.
         c.add_instruction(I::PopStack);
         c.add_instruction(I::PopStack);
         c.add_instruction(I::Return);
       }, "Load; Return"},
      {"strict equality with a constant", [seven](auto& c) {
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, seven);
         c.add_instruction(I::IsStrictlyEqual);
       }, "IsStrictlyEqualConstant 0"},
      {"strict equality of a slot and a constant", [seven](auto& c) {
         c.add_instruction_with_immediate(I::LoadFromIndex, 2);
         // The slot push and the constant first pair up as LoadFromIndexStoreConstant 2 0. The
         // comparison has to split that pair again, leaving the slot as a plain read and moving
         // the constant into the comparison.
         c.add_instruction_with_constant(I::StoreConstant, seven);
         c.add_instruction(I::IsStrictlyEqual);
       }, "GetValueFromIndex 2; IsStrictlyEqualConstant 0"},
      {"operator with a constant", [seven](auto& c) {
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, seven);
         // Multiplication is operator 2, and 2 * 4096 = 8192. No Load follows, so bit 11 stays
         // clear.
         c.add_instruction(I::ApplyMultiplicationBinaryOperator);
       }, "ApplyBinaryOperatorWithConstant 0 8192"},
      {"exponentiation with a constant stays plain", [seven](auto& c) {
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, seven);
         // Exponentiation has no fused form here, so it also leaves the Load and the constant
         // before it untouched.
         c.add_instruction(I::ApplyExponentialBinaryOperator);
       }, "Load; StoreConstant 0; ApplyExponentialBinaryOperator"},
      {"two slots then a constant", [seven](auto& c) {
         c.add_instruction_with_immediate(I::LoadFromIndex, 1);
         c.add_instruction_with_immediate(I::LoadFromIndex, 2);
         // The constant joins the nearer slot, and the push of slot 1 has to survive as its own
         // instruction. The operator word is 2, addition being operator 0 with slot 2, and the 0
         // after it is the constant's index.
         c.add_instruction_with_constant(I::StoreConstant, seven);
         c.add_instruction(I::ApplyAdditionBinaryOperator);
       }, "LoadFromIndex 1; ApplyBinaryOperatorToIndexWithConstant 2 0"},
      {"slot and constant", [seven](auto& c) {
         c.add_instruction_with_immediate(I::LoadFromIndex, 9);
         c.add_instruction_with_constant(I::StoreConstant, seven);
         // Bitwise and is operator 11, so the word is 11 * 4096 + 9 = 45065.
         c.add_instruction(I::ApplyBitwiseAndBinaryOperator);
       }, "ApplyBinaryOperatorToIndexWithConstant 45065 0"},
      {"slot 2048 is too large for the operator word", [seven](auto& c) {
         // The slot field has 11 bits, so 2047 is the largest slot that fits. 2048 would set the
         // push bit and read as slot 0, so the operator stays apart and just the slot and constant
         // pair up.
         c.add_instruction_with_immediate(I::LoadFromIndex, 2048);
         c.add_instruction_with_constant(I::StoreConstant, seven);
         c.add_instruction(I::ApplyAdditionBinaryOperator);
       }, "LoadFromIndexStoreConstant 2048 0; ApplyAdditionBinaryOperator"},
  });
}

// Covers appends that carry an operand, where the new operand must be merged with those already
// written. The order of operands in the fused instruction matters as much as its name.
TEST_F(ContextTest, TablesBToEFuseOperandAppends) {
  run_table(heap, {
      {"slot push then StoreConstant", [this](auto& c) {
         c.add_instruction_with_immediate(I::LoadFromIndex, 3);
         c.add_instruction_with_constant(I::StoreConstant, num(1));
       }, "LoadFromIndexStoreConstant 3 0"},
      {"operator result into a slot", [](auto& c) {
         c.add_instruction(I::ApplyAdditionBinaryOperator);
         // Addition is operator 0, so the word is just the slot, 5. The push bit is clear because
         // the result goes to the slot and not to the stack.
         c.add_instruction_with_immediate(I::PutValueToIndex, 5);
       }, "ApplyBinaryOperatorAndMove 5"},
      {"slot 2048 is not fused into the operator word", [](auto& c) {
         c.add_instruction(I::ApplyAdditionBinaryOperator);
         // The same bound as for slot operands: 2048 is the push bit itself, so packing it would
         // turn a store into a push.
         c.add_instruction_with_immediate(I::PutValueToIndex, 2048);
       }, "ApplyAdditionBinaryOperator; PutValueToIndex 2048"},
      {"exponentiation into a slot stays plain", [](auto& c) {
         c.add_instruction(I::ApplyExponentialBinaryOperator);
         c.add_instruction_with_immediate(I::PutValueToIndex, 5);
       }, "ApplyExponentialBinaryOperator; PutValueToIndex 5"},
      {"two slot reads", [](auto& c) {
         c.add_instruction_with_immediate(I::LoadFromIndex, 1);
         c.add_instruction_with_immediate(I::GetValueFromIndex, 2);
       }, "LoadFromIndexGetFromIndex 1 2"},
      {"call after PopReference", [](auto& c) {
         c.add_instruction(I::PopReference);
         c.add_instruction_with_immediate(I::EvaluateCall, 2);
       }, "PopReferenceAndEvaluateCall 2"},
      {"this property read", [this](auto& c) {
         c.add_instruction(I::ResolveThisBinding);
         c.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, str("p"));
         // Key 9 is the first cache asked for and gets index 0; the other 0 is the index of the
         // constant "p".
         c.add_instruction_with_cache(I::GetValueWithCache, 9);
       }, "GetThisPropertyWithCache 0 0"},
      {"property of a slot", [this](auto& c) {
         c.add_instruction_with_immediate(I::GetValueFromIndex, 4);
         c.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, str("p"));
         // The third operand is the slot, 4. The keep-reference variant of the read must carry
         // over into the fused name, since it differs from the plain read in the next row.
         c.add_instruction_with_cache(I::GetValueWithCacheKeepReference, 9);
       }, "GetIndexPropertyWithCacheKeepReference 0 0 4 0"},
      {"property of the second of two slots", [this](auto& c) {
         c.add_instruction_with_immediate(I::LoadFromIndex, 1);
         // The two slot reads have already fused when the property access arrives. The pair has to
         // be taken apart so that slot 1 is still pushed and slot 4 moves into the property read.
         c.add_instruction_with_immediate(I::GetValueFromIndex, 4);
         c.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, str("p"));
         c.add_instruction_with_cache(I::GetValueWithCache, 9);
       }, "LoadFromIndex 1; GetIndexPropertyWithCache 0 0 4 0"},
      {"plain property read", [this](auto& c) {
         c.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, str("p"));
         c.add_instruction_with_cache(I::GetValueWithCache, 9);
       }, "GetPropertyWithCache 0 0"},
      {"PutValueWithCache never fuses", [this](auto& c) {
         c.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, str("p"));
         // A write needs the reference that the property access evaluates, so the access stays as
         // an instruction of its own. The cache key is still mapped to index 0.
         c.add_instruction_with_cache(I::PutValueWithCache, 9);
       }, "EvaluatePropertyAccessWithIdentifierKey 0; PutValueWithCache 0"},
      {"kept binding read then property", [this](auto& c) {
         c.add_binding_at_site_once(I::GetBindingAtSiteOnce, str("o"), 0, 3);
         // The marker is set between the binding read and the property access, and fusion must
         // still happen across it. "o" takes constant 0 and "p" constant 1, which is why the first
         // operand is 1, and the 3 given to the binding read reappears as the third.
         c.set_repeat_once_marker(0);
         c.add_instruction_with_identifier(I::EvaluatePropertyAccessWithIdentifierKey, str("p"));
         c.add_instruction_with_cache(I::GetValueWithCache, 9);
       }, "GetKeptPropertyWithCache 1 0 3 0"},
      {"write then read of one binding", [this](auto& c) {
         c.add_instruction_with_identifier_and_site(I::PutBindingAtSite, str("x"), 0);
         // The names decide the match, not the sites: the read was given site 1, yet the fused
         // instruction keeps site 0 from the write. In the next row the name differs, so both
         // instructions remain.
         c.add_instruction_with_identifier_and_site(I::GetBindingAtSite, str("x"), 1);
       }, "PutBindingAtSiteAndGet 0 0"},
      {"write then read of another binding", [this](auto& c) {
         c.add_instruction_with_identifier_and_site(I::PutBindingAtSite, str("x"), 0);
         c.add_instruction_with_identifier_and_site(I::GetBindingAtSite, str("y"), 1);
       }, "PutBindingAtSite 0 0; GetBindingAtSite 1 1"},
  });
}

// The paired append of a global var write leaves what its two single appends leave: the bytes,
// the constants, the site's identifier, and a history the next appends fuse against.
TEST_F(ContextTest, ResolveAndPutGlobalMatchesItsTwoAppends) {
  struct Row {
    const char* what;
    // Brings both contexts to the same state before the appends under comparison, so index reuse
    // and fusion are tried against more than an empty stream.
    std::function<void(ExecutableContext&)> before;
    const char* name;
    uint32_t site;
  };
  const Row rows[] = {
      {"into an empty stream", [](auto&) {}, "x", 0},
      {"a name already a constant", [this](auto& c) { c.add_instruction_with_constant(I::StoreConstant, str("x")); },
       "x", 0},
      {"after other constants and sites", [this](auto& c) {
         // The number takes constant 0 and "y" constant 1, so "x" is new and must get index 2 in
         // both contexts.
         c.add_instruction_with_constant(I::StoreConstant, num(4));
         (void)c.new_site();
         (void)c.new_site();
         c.add_instruction_with_identifier_and_site(I::GetGlobalAtSite, str("y"), 1);
       }, "x", 0},
      {"a site past the table", [](auto&) {}, "x", 70000},
  };
  for (const Row& row : rows) {
    ExecutableContext paired(heap), single(heap);
    for (ExecutableContext* c : {&paired, &single}) {
      row.before(*c);
      (void)c->new_site();
    }
    paired.add_resolve_and_put_global_at_site(str(row.name), row.site);
    single.add_instruction_with_identifier_and_site(I::ResolveGlobalAtSite, str(row.name), row.site);
    single.add_instruction_with_identifier_and_site(I::PutValueAtSite, str(row.name), row.site);
    for (ExecutableContext* c : {&paired, &single}) {
      // Equal history counts alone would not show that the entries match. These appends can fuse
      // with what came before, so a differing history would show up in the bytes compared below.
      c->add_instruction(I::Store);
      c->add_instruction_with_identifier_and_site(I::GetBindingAtSite, str(row.name), row.site);
    }
    EXPECT_EQ(decode(paired.bytes()), decode(single.bytes())) << row.what;
    EXPECT_TRUE(paired.constants() == single.constants()) << row.what;
    EXPECT_EQ(paired.site_names(), single.site_names()) << row.what;
    EXPECT_EQ(paired.history_count(), single.history_count()) << row.what;
    // The site 70000 row depends on this: whatever the two single appends record for such a site,
    // the paired one must record too.
    EXPECT_EQ(paired.deferred_error(), single.deferred_error()) << row.what;
  }
}

// The up-front room is a hint: charged to the compile's memory budget when it fits in half of
// what is left, capped, and skipped otherwise; appends go on as before either way.
TEST_F(ContextTest, ReservedCodeIsChargedOnlyWhenTheBudgetSparesIt) {
  constexpr uint64_t kCap = ExecutableContext::kMaxReservedCode;
  struct Row {
    const char* what;
    uint64_t budget;
    size_t hint;
    uint64_t left_after;
  };
  // With 1000 left, 100 is within half and leaves 900. With 150 left, half is 75, so a hint of 100
  // is skipped and nothing is charged. The third hint is cut to kCap before the comparison: kCap
  // fits in half of 4 * kCap, while the uncut 10 * kCap would not.
  const Row rows[] = {
      {"a hint that fits", 1000, 100, 900},
      {"more than half of the budget", 150, 100, 150},
      {"a hint past the cap", 4 * kCap, 10 * kCap, 3 * kCap},
      {"no hint", 1000, 0, 1000},
  };
  for (const Row& row : rows) {
    ExecutableContext c(heap);
    ExecutableContext::MemoryBudget budget{row.budget};
    // The budget has to be attached before reserve_code, which is what charges it.
    c.use_memory_budget(&budget);
    c.reserve_code(row.hint);
    EXPECT_EQ(budget.left, row.left_after) << row.what;
    c.add_instruction_with_constant(I::StoreConstant, num(5));
    c.add_instruction(I::Return);
    EXPECT_EQ(decode(c.bytes()), "StoreConstant 0; Return") << row.what;
  }
}

// Room made for constants up front changes no index: each constant keeps its first index, and
// a repeat finds it, past the reserved room too.
TEST_F(ContextTest, ReservedConstantsKeepTheirIndices) {
  // 700 constants fit within the largest reservation but outgrow 10 and 0, so lookups are checked
  // both inside the room and after it has been exceeded.
  for (size_t reserved : {size_t{0}, size_t{10}, size_t{100000}}) {
    ExecutableContext c(heap);
    c.reserve_constants(reserved);
    // The first round inserts 700 distinct values and the second asks for the same ones. The size
    // check afterwards shows that the second round added nothing.
    for (int round = 0; round < 2; ++round)
      for (int64_t n = 0; n < 700; ++n) EXPECT_EQ(c.add_constant(num(n * 3)), n) << reserved;
    EXPECT_EQ(c.constants().size(), 700u) << reserved;
  }
}

// undo_load(n) takes back a push that has n instructions after it, removing those as well, and
// returns whether it found one. When the push was fused into another instruction, that instruction
// goes back to its form without the push.
TEST_F(ContextTest, UndoLoadTakesBackEachKindOfPush) {
  run_table(heap, {
      {"plain Load", [](auto& c) {
         c.add_instruction(I::Typeof);
         c.add_instruction(I::Load);
         c.add_instruction(I::Empty);
         // The argument 1 steps over Empty to reach the Load. Both are gone afterwards, which
         // leaves Typeof.
         EXPECT_TRUE(c.undo_load(1));
       }, "Typeof"},
      {"loading fused instruction", [](auto& c) {
         c.add_instruction_with_immediate(I::LoadFromIndex, 3);
         EXPECT_TRUE(c.undo_load(0));
       }, "GetValueFromIndex 3"},
      {"pushing operator with constant", [this](auto& c) {
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, num(2));
         c.add_instruction(I::ApplyAdditionBinaryOperator);
         c.add_instruction(I::Load);
         // Undoing clears the push bit, so the second operand goes from 2048 back to 0 and the
         // operator with its constant stays fused.
         EXPECT_TRUE(c.undo_load(0));
       }, "ApplyBinaryOperatorWithConstant 0 0"},
      {"operator with constant without push", [this](auto& c) {
         c.add_instruction(I::Load);
         c.add_instruction_with_constant(I::StoreConstant, num(2));
         c.add_instruction(I::ApplyAdditionBinaryOperator);
         // The stream is the same text as in the row above, so the return value is what tells the
         // two apart: here the bit was clear and there was no push to undo.
         EXPECT_FALSE(c.undo_load(0));
       }, "ApplyBinaryOperatorWithConstant 0 0"},
      {"pushing move", [](auto& c) {
         c.add_instruction(I::ApplyDivisionBinaryOperator);
         c.add_instruction(I::Load);
         EXPECT_TRUE(c.undo_load(0));
       }, "ApplyDivisionBinaryOperator"},
      {"storing move", [](auto& c) {
         c.add_instruction(I::ApplyDivisionBinaryOperator);
         // The word is 3 * 4096 + 3 = 12291, division into slot 3. It is the same instruction as a
         // pushing move but without bit 11, so it must be refused and left as it is.
         c.add_instruction_with_immediate(I::PutValueToIndex, 3);
         EXPECT_FALSE(c.undo_load(0));
       }, "ApplyBinaryOperatorAndMove 12291"},
      {"property read pushing its reference", [this](auto& c) {
         c.add_instruction_with_identifier_and_cache(I::GetPropertyWithCacheKeepReference, str("x"), 5);
         c.add_instruction(I::PushReference);
         c.add_instruction(I::Load);
         // The fused instruction stood for three appends. Taking back the Load has to restore the
         // other two, including PushReference.
         EXPECT_TRUE(c.undo_load(0));
       }, "GetPropertyWithCacheKeepReference 0 0; PushReference"},
      {"anything else", [](auto& c) {
         c.add_instruction(I::Typeof);
         EXPECT_FALSE(c.undo_load(0));
         // Asking further back than the stream's single instruction must return false and leave
         // the stream alone.
         EXPECT_FALSE(c.undo_load(5));
       }, "Typeof"},
  });
}

// Equal strings share an entry even when built by separate calls. The two zeros compare equal as
// numbers but get separate entries, since merging them would lose the sign.
TEST_F(ContextTest, ConstantsAreSharedByRepresentation) {
  ExecutableContext c(heap);
  EXPECT_EQ(c.add_constant(str("a long string value")), 0u);
  EXPECT_EQ(c.add_constant(num(1)), 1u);
  EXPECT_EQ(c.add_constant(str("a long string value")), 0u);
  EXPECT_EQ(c.add_constant(Value::boolean(true)), 2u);
  EXPECT_EQ(c.add_constant(Value::boolean(false)), 3u);
  EXPECT_EQ(c.add_constant(Value::neg_zero()), 4u);
  EXPECT_EQ(c.add_constant(Value::pos_zero()), 5u);
  EXPECT_EQ(c.add_constant(Value::undefined()), 6u);
  EXPECT_EQ(c.add_constant(Value::undefined()), 6u);
}

// The constant and cache maps answer the word asked last without a lookup: repeats and
// alternations keep the first index, and a finished context, or one that takes a finished
// one's pooled storage, numbers from 0 again (nothing remembered outlives the table it named).
TEST_F(ContextTest, RepeatedConstantsAndCachesKeepTheirIndices) {
  const Value a = str("a long string value"), b = str("another long string value");
  ExecutableStore store;
  PendingCompileError pending;
  ExecutableContext::ScratchPool pool;
  pool.reserve(4);
  ExecutableContext c(heap);
  c.use_scratch_pool(&pool);
  struct Ask {
    Value constant;
    uint32_t cache;
    uint32_t index;
  };
  // The sequence covers an immediate repeat of each word and a switch back to an older one.
  // Constants and caches are asked in step, so one expected index serves both.
  for (const Ask& ask : {Ask{a, 7, 0}, Ask{a, 7, 0}, Ask{b, 9, 1}, Ask{b, 9, 1}, Ask{a, 7, 0}, Ask{b, 9, 1}}) {
    EXPECT_EQ(c.add_constant(ask.constant), ask.index);
    EXPECT_EQ(c.add_property_lookup_cache(ask.cache), ask.index);
  }
  c.add_instruction(I::Return);
  c.finish(store, pending);
  // b had index 1 before finish(), so an answer remembered from the old table would show here as 1
  // instead of 0.
  EXPECT_EQ(c.add_constant(b), 0u);
  EXPECT_EQ(c.add_property_lookup_cache(9), 0u);
  ExecutableContext d(heap);
  d.use_scratch_pool(&pool);
  // The order is reversed from the first context, so stale answers would give 1 for b and 0 for a.
  EXPECT_EQ(d.add_constant(b), 0u);
  EXPECT_EQ(d.add_constant(a), 1u);
  EXPECT_EQ(d.add_property_lookup_cache(9), 0u);
  EXPECT_EQ(d.add_property_lookup_cache(7), 1u);
}

TEST_F(ContextTest, LimitsWriteZeroAndKeepTheFirstMessage) {
  {
    ExecutableContext c(heap);
    // Operands are 16 bits wide. 70000 does not fit, so 0 is written in its place to keep the
    // stream decodable, and the error is deferred.
    c.add_instruction_with_immediate(I::ArrayFromStack, 70000);
    EXPECT_EQ(decode(c.bytes()), "ArrayFromStack 0");
    EXPECT_EQ(c.deferred_error(), limit_message::kImmediates);
    // 65535 is the largest operand that fits. Valid appends after a failure must not clear or
    // replace the recorded message.
    c.add_instruction_with_immediate(I::ArrayFromStack, 65535);
    c.add_instruction_with_cache(I::GetValueWithCache, 1);
    EXPECT_EQ(c.deferred_error(), limit_message::kImmediates);
  }
  {
    // 60,000 constants: a new plain load goes wide, a known one stays narrow; the 65,536th
    // distinct identifier fails.
    ExecutableContext c(heap);
    for (int i = 0; i < 60000; ++i) c.add_constant(num(i));
    c.add_instruction_with_constant(I::StoreConstant, num(60000));
    c.add_instruction_with_constant(I::StoreConstant, num(59999));
    // The value already has a wide entry from the first append, so the load reuses wide index 0
    // although the instruction differs.
    c.add_instruction_with_constant(I::LoadConstant, num(60000));
    EXPECT_EQ(decode(c.bytes()), "StoreConstantWide 0; StoreConstant 59999; LoadConstantWide 0");
    for (int i = 0; i < 5535; ++i) c.add_constant(num(100000 + i));
    // 60,000 + 5,535 = 65,535: the wide constant is kept outside this table and not counted.
    // "last" can therefore still take index 65535, and one more name would need 65536, which no
    // 16-bit operand holds.
    EXPECT_EQ(c.constants().size(), 65535u);
    c.add_instruction_with_identifier(I::ResolveBinding, str("last"));
    EXPECT_FALSE(c.deferred_error().has_value());
    c.add_instruction_with_identifier(I::ResolveBinding, str("one too many"));
    EXPECT_EQ(c.deferred_error(), limit_message::kConstants);
    // Skips past the last "; " to look at the final instruction alone, which carries 0 in place of
    // the index it could not get.
    EXPECT_EQ(decode(c.bytes()).substr(decode(c.bytes()).rfind(';') + 2), "ResolveBinding 0");
  }
  {
    ExecutableContext c(heap);
    // Site numbers 0 to 65535 can be handed out; the request after that returns an empty optional.
    for (uint32_t i = 0; i < 65536; ++i) ASSERT_TRUE(c.new_site().has_value());
    EXPECT_FALSE(c.new_site().has_value());
  }
  {
    ExecutableContext c(heap);
    for (uint32_t i = 0; i < 65536; ++i) c.add_shape(i + 1);
    EXPECT_FALSE(c.deferred_error().has_value());
    // Shape i + 1 was stored at index i, so shape 7 is found at 6. A known shape still resolves in
    // a full table, whereas the new shape 70000 in the next line fails.
    EXPECT_EQ(c.add_shape(7), 6u);
    c.add_shape(70000);
    EXPECT_EQ(c.deferred_error(), limit_message::kShapes);
  }
}

TEST_F(ContextTest, FinishTurnsALimitIntoAThrowerAndReportsTheFirst) {
  ExecutableStore store;
  PendingCompileError pending;
  ExecutableContext a(heap);
  // 1 << 20 is 1,048,576, beyond a 16-bit operand, so this context finishes with the immediates
  // message.
  a.add_instruction_with_immediate(I::ArrayCreate, 1 << 20);
  Executable e = a.finish(store, pending);
  ExecutableContext b(heap);
  b.add_instruction_with_cache(I::GetValueWithCache, 1);
  // Key 1 already holds an index and the loop adds keys 2 to 65538, more than 16-bit indices can
  // number, so this context fails on caches.
  for (uint32_t i = 0; i < 65537; ++i) b.add_property_lookup_cache(i + 2);
  b.add_instruction_with_cache(I::GetValueWithCache, 65538);
  Executable f = b.finish(store, pending);
  // Both contexts report into the same pending object, and the message from the one finished first
  // stays.
  EXPECT_EQ(pending.message, limit_message::kImmediates);
  for (Executable x : {e, f}) {
    const ExecutableHeapData& r = store.get(x);
    EXPECT_EQ(decode(r.code->instructions()), "StoreConstant 0; ThrowError 65535");
    // Each of the two instructions takes one opcode byte and a two-byte operand, so 3 + 3 = 6
    // bytes before the padding. The partial stream written before the limit is gone.
    EXPECT_EQ(r.code->stream().size(), 6u + kStreamPadding);
    EXPECT_TRUE(verify_executable(heap, r).ok());
  }
  // The second executable still throws its own message, although pending kept the first one's.
  EXPECT_EQ(heap.string_bytes(store.get(f).code->constants()[0]), limit_message::kCaches);
  // An unsupported feature throws but is not a compile error.
  PendingCompileError none;
  ExecutableContext u(heap);
  u.add_instruction(I::Load);
  // The third argument makes finish() produce a thrower with that text, while the pending error
  // stays empty.
  Executable g = u.finish(store, none, "Class auto-accessors are not supported");
  EXPECT_FALSE(none.message.has_value());
  EXPECT_EQ(heap.string_bytes(store.get(g).code->constants()[0]), "Class auto-accessors are not supported");
}

TEST_F(ContextTest, UncompiledConstructorsGetAThrowingBody) {
  ExecutableStore store;
  PendingCompileError pending;
  ExecutableContext c(heap);
  // The default record has no compiled body. finish() must supply one, stored in the same store
  // and reachable through the function's summary.
  c.add_instruction_with_function_expression(I::ClassDefineConstructor, FunctionExpressionRecord{}, 0);
  Executable e = c.finish(store, pending);
  Executable body = store.get(e).functions.at(0).summary.executable;
  // ASSERT stops the test here, because looking up an empty handle in the store would make no
  // sense.
  ASSERT_TRUE(body);
  EXPECT_EQ(decode(store.get(body).code->instructions()), "StoreConstant 0; ThrowError 6");
  EXPECT_EQ(heap.string_bytes(store.get(body).code->constants()[0]), "Class constructor was not compiled");
}

TEST_F(ContextTest, AStreamAtTheCodeCapStopsWithItsMessage) {
  ExecutableContext c(heap);
  int polls = 0;
  // Counts its calls and answers false for the first 1,000,000, so the loop below is ended by the
  // size cap and not by an interrupt.
  c.set_interrupt_poll([](void* p) { return ++*static_cast<int*>(p) > 1000000; }, &polls);
  JumpSlot early = c.add_instruction_with_jump_slot(I::Jump);
  // 2^28 bytes of one-byte instructions.
  while (c.deferred_error() == std::nullopt) c.add_instruction(I::Empty);
  EXPECT_EQ(c.deferred_error(), limit_message::kCode);
  // One poll per kPollInterval bytes, less one: the boundary at the cap itself is not polled,
  // since the stream stops there.
  EXPECT_EQ(polls, static_cast<int>(kMaxStreamBytes / kPollInterval) - 1);
  uint32_t size = c.size();
  c.add_instruction(I::Empty);
  // After the cap, appends are ignored, and taking or patching a jump slot must still be harmless.
  // One slot was taken before the stream stopped and one after, and the size must not change for
  // either.
  JumpSlot late = c.add_instruction_with_jump_slot(I::Jump);
  c.set_jump_target_here(late);
  c.set_jump_target_here(early);
  EXPECT_EQ(c.size(), size);
}

TEST_F(ContextTest, AnInterruptStopsTheCompilation) {
  ExecutableContext c(heap);
  // The first poll already asks to stop. It comes once kPollInterval bytes are written, so the
  // second half of the one-byte appends below must add nothing.
  c.set_interrupt_poll([](void*) { return true; }, nullptr);
  for (uint32_t i = 0; i < 2 * kPollInterval; ++i) c.add_instruction(I::Empty);
  EXPECT_TRUE(c.terminated());
  EXPECT_EQ(c.size(), kPollInterval);
}

}  // namespace
}  // namespace vemla::bytecode
