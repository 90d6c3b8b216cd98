/*
 * Checks the translation of bytecode into expression steps, and the separate check that a step
 * list fits its stack and its code block. Small helpers assemble instruction bytes and expected
 * steps, so each table row reads as a body beside its answer. The first test compares exact step
 * lists, the second judges hand-written lists, and the third passes built lists to the fit check
 * so that the two functions are held to the same rules. The tests allow four constants, four
 * caches and four sites, which makes index 3 the last valid one and 4 the first refused. No step
 * list is run here; only its shape is compared.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace vemla::bytecode {
namespace {

using I = Instruction;
using K = ExpressionStepKind;
using C = BinaryOperatorCode;
using R = ExpressionOperand;

// An instruction's bytes: its opcode and 16-bit operands.
std::vector<uint8_t> ins(I op, std::initializer_list<uint16_t> operands = {}) {
  // An instruction is one opcode byte followed by two bytes for each operand, so
  // GetThisPropertyWithCache with {0, 2} takes five bytes and Return takes one.
  std::vector<uint8_t> bytes = {byte(op)};
  for (uint16_t v : operands) {
    // The low byte goes first: an operand of 0x0102 becomes 0x02, 0x01. The translation reads
    // these bytes back, so the order here has to match the instruction decoder's.
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}
// Concatenates the parts in the order given. The initializer list holds copies of its vectors, so
// a caller may pass a vector and assign the result back to it, as the building of `deep` does.
std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// The code block's constants: small Integer keys and one too large to be a step's own.
const Value kConstants[] = {Value::integer(0), Value::integer(1), Value::integer(2), Value::integer(256)};

// The kind is narrowed to a byte because ExpressionStep keeps binary operator kinds and
// ExpressionStepKind values in one number range. Steps are compared member by member, so the
// default operand of 0 is also what the translation must store for steps that take no operand,
// such as Swap or Element.
ExpressionStep step(K kind, uint16_t operand = 0) { return {static_cast<uint8_t>(kind), operand}; }
// For a right operand on the Stack the operand stays 0 and still takes part in the comparison. For
// ParameterElement it packs the parameter in the low byte and the key above it: 0x101 is element 1
// of parameter 1.
ExpressionStep binary(C code, R right, uint16_t operand = 0) { return {binary_step_kind(code, right), operand}; }

// The step lists of code shapes the compiler emits, and code that is no expression body (an
// empty list): a store, a call, an operand stack in the wrong order, a slot past the parameters,
// too deep a stack, a cut instruction, code after the return.
TEST(ExpressionBody, StepsOfStraightOperandReadsAndOperatorsEndingInReturn) {
  const std::vector<uint8_t> ret = ins(I::Return);
  // Load pushes the result register's value, which frees the register for the next read. It yields
  // no step of its own: the step list has a single value stack, on which the register's value
  // counts as the top. This is why a push while the register still holds a live value is refused;
  // the pushed value would lie below the live one in the operand stack but above it in the steps.
  const std::vector<uint8_t> load = ins(I::Load);
  const std::vector<uint8_t> add = ins(I::ApplyAdditionBinaryOperator);
  // return (this.base + a + b) | 0, as the compiler emits it.
  const std::vector<uint8_t> add3 =
      join({ins(I::GetThisPropertyWithCache, {0, 2}), load, ins(I::GetValueFromIndex, {0}),
            ins(I::ApplyBinaryOperatorAndMove, {operator_word(C::Addition, 0, true)}), ins(I::GetValueFromIndex, {1}), add,
            ins(I::ApplyBinaryOperatorWithConstant, {1, operator_word(C::BitwiseOR, 0, false)}), ret});
  // The same with the trailing `| 0` fused into the last operator.
  const std::vector<uint8_t> add3_int32 =
      join({ins(I::GetThisPropertyWithCache, {0, 2}), load, ins(I::GetValueFromIndex, {0}),
            ins(I::ApplyBinaryOperatorAndMove, {operator_word(C::Addition, 0, true)}), ins(I::GetValueFromIndex, {1}),
            ins(I::ApplyBinaryOperatorToInt32, {operator_word(C::Addition, 0, false)}), ret});
  // Same operands as a plain fused addition, but the operator word asks for the answer to be
  // pushed. The expected list is empty, while add3_int32, whose word leaves the answer in the
  // register, gives an Int32Binary step.
  const std::vector<uint8_t> int32_pushed =
      join({ins(I::GetValueFromIndex, {0}), load, ins(I::GetValueFromIndex, {1}),
            ins(I::ApplyBinaryOperatorToInt32, {operator_word(C::Addition, 0, true)}), ret});
  // Builds a body that is refused for its depth alone. Seven pushed constants already exceed
  // kExpressionBodyDepth (6), even if the eighth becomes the operand of the first addition. The
  // code is 7 * 3 + 3 + 7 + 1 = 32 bytes, well below kExpressionBodyBytes, and its operands
  // balance.
  std::vector<uint8_t> deep;
  for (int k = 0; k < 7; ++k) deep = join({deep, ins(I::LoadConstant, {0})});
  // The eighth constant goes to the result register, where the first addition finds its right
  // operand; seven additions then reduce the eight values to one answer.
  deep = join({deep, ins(I::StoreConstant, {0})});
  for (int k = 0; k < 7; ++k) deep = join({deep, add});
  deep = join({deep, ret});
  struct Case {
    const char* what;
    std::vector<uint8_t> ops;
    // The number of parameter slots, which can decide the case by itself: add3 reads slots 0 and
    // 1, so it gives four steps over two slots and none over one.
    uint32_t parameters;
    // An empty list means the body is refused. A lone Return also gives one, since it computes
    // nothing.
    std::vector<ExpressionStep> steps;
  };
  // In add3 the property read becomes ThisProperty 2, its second operand being the cache. Each
  // parameter read then merges into the operator after it, as does the constant, so no separate
  // Parameter or Constant steps appear. Int32Binary, Relation and StrictEquality have no such
  // merged form, and their right operand keeps its own step. The site instructions likewise carry
  // the site as their second operand: {0, 2} gives Global 2.
  const Case cases[] = {
      {"(this.base + a + b) | 0", add3, 2,
       {step(K::ThisProperty, 2), binary(C::Addition, R::Parameter, 0), binary(C::Addition, R::Parameter, 1),
        binary(C::BitwiseOR, R::Constant, 1)}},
      {"the same over one parameter slot", add3, 1, {}},
      {"(this.base + a + b) | 0 with the | 0 fused", add3_int32, 2,
       {step(K::ThisProperty, 2), binary(C::Addition, R::Parameter, 0), step(K::Parameter, 1),
        step(K::Int32Binary, static_cast<uint16_t>(C::Addition))}},
      {"a fused | 0 whose operator word pushes", int32_pushed, 2, {}},
      {"this.x.y", join({ins(I::GetThisPropertyWithCache, {0, 0}), ins(I::GetPropertyWithCache, {1, 1}), ret}), 0,
       {step(K::ThisProperty, 0), step(K::Property, 1)}},
      {"a * b", join({ins(I::LoadFromIndexGetFromIndex, {0, 1}), ins(I::ApplyMultiplicationBinaryOperator), ret}), 2,
       {step(K::Parameter, 0), binary(C::Multiplication, R::Parameter, 1)}},
      {"(a.x - b.x) pushed operands", join({ins(I::GetValueFromIndex, {0}), ins(I::GetPropertyWithCache, {0, 0}), load,
                                            ins(I::GetValueFromIndex, {1}), ins(I::GetPropertyWithCache, {0, 0}),
                                            ins(I::ApplySubtractionBinaryOperator), ret}),
       2, {step(K::Parameter, 0), step(K::Property, 0), step(K::Parameter, 1), step(K::Property, 0), binary(C::Subtraction, R::Stack)}},
      {"slot minus result", join({ins(I::StoreConstant, {0}), ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::Subtraction, 1, false), 0}), ret}), 2,
       {step(K::Constant, 0), step(K::Parameter, 1), step(K::Swap), binary(C::Subtraction, R::Stack)}},
      {"slot times result, slot or result, slot divided by result",
       join({ins(I::StoreConstant, {0}), ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::Multiplication, 1, false), 0}),
             ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::BitwiseOR, 0, false), 0}),
             ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::Division, 1, false), 0}), ret}),
       2,
       {step(K::Constant, 0), binary(C::Multiplication, R::Parameter, 1), binary(C::BitwiseOR, R::Parameter, 0),
        step(K::Parameter, 1), step(K::Swap), binary(C::Division, R::Stack)}},
      {"slot times constant", join({ins(I::ApplyBinaryOperatorToIndexWithConstant, {operator_word(C::Multiplication, 0, false), 3}), ret}), 1,
       {step(K::Parameter, 0), binary(C::Multiplication, R::Constant, 3)}},
      {"return;", ret, 0, {}},  // (nothing to compute: an empty list, the frame takes it)
      {"a slot operand past the parameters", join({ins(I::StoreConstant, {0}), ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::Subtraction, 3, false), 0}), ret}), 3, {}},
      {"an operator that stores into a slot", join({ins(I::LoadFromIndex, {0}), ins(I::GetValueFromIndex, {1}), ins(I::ApplyBinaryOperatorAndMove, {operator_word(C::Addition, 0, false)}), ret}), 2, {}},
      {"an operator without its left operand", join({ins(I::GetValueFromIndex, {0}), add, ret}), 1, {}},
      {"a push above a live result", join({ins(I::GetValueFromIndex, {0}), ins(I::LoadConstant, {0}), add, ret}), 1, {}},
      {"a value left below the answer", join({ins(I::LoadFromIndex, {0}), ins(I::GetValueFromIndex, {0}), ret}), 1, {}},
      {"a stack deeper than the limit", deep, 0, {}},
      {"a constant past the constants", join({ins(I::StoreConstant, {9}), ret}), 0, {}},
      {"a cache past the caches", join({ins(I::GetThisPropertyWithCache, {0, 9}), ret}), 0, {}},
      {"no return", ins(I::GetValueFromIndex, {0}), 1, {}},
      {"code after the return", join({ins(I::GetValueFromIndex, {0}), ret, ret}), 1, {}},
      {"a cut instruction", join({ins(I::GetValueFromIndex, {0}), {byte(I::LoadConstant), 0}}), 1, {}},
      {"a call", join({ins(I::GetValueFromIndex, {0}), load, ins(I::EvaluateCall, {0}), ret}), 1, {}},
      {"i + (N + 2) * j over the global N",
       join({ins(I::GetGlobalAtSite, {0, 2}), ins(I::ApplyBinaryOperatorWithConstant, {1, operator_word(C::Addition, 0, true)}),
             ins(I::GetValueFromIndex, {1}), ins(I::ApplyMultiplicationBinaryOperator),
             ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::Addition, 0, false), 0}), ret}),
       2,
       {step(K::Global, 2), binary(C::Addition, R::Constant, 1), binary(C::Multiplication, R::Parameter, 1),
        binary(C::Addition, R::Parameter, 0)}},
      {"a pushed global operand", join({ins(I::LoadGlobalAtSite, {0, 3}), ins(I::GetValueFromIndex, {0}), ins(I::ApplySubtractionBinaryOperator), ret}), 1,
       {step(K::Global, 3), binary(C::Subtraction, R::Parameter, 0)}},
      {"a[0] * b[0] + a[1] * b[1] over Array elements",
       join({ins(I::LoadFromIndexStoreConstant, {0, 0}), ins(I::GetValueWithExpressionKey), load,
             ins(I::LoadFromIndexStoreConstant, {1, 0}), ins(I::GetValueWithExpressionKey),
             ins(I::ApplyBinaryOperatorAndMove, {operator_word(C::Multiplication, 0, true)}),
             ins(I::LoadFromIndexStoreConstant, {0, 1}), ins(I::GetValueWithExpressionKey), load,
             ins(I::LoadFromIndexStoreConstant, {1, 1}), ins(I::GetValueWithExpressionKey),
             ins(I::ApplyMultiplicationBinaryOperator), ins(I::ApplyAdditionBinaryOperator), ret}),
       2,
       {step(K::ParameterElement, 0), binary(C::Multiplication, R::ParameterElement, 1),
        step(K::ParameterElement, 0x100), binary(C::Multiplication, R::ParameterElement, 0x101),
        binary(C::Addition, R::Stack)}},
      {"a[256], a key too large for the step", join({ins(I::LoadFromIndexStoreConstant, {0, 3}), ins(I::GetValueWithExpressionKey), ret}), 1,
       {step(K::Parameter, 0), step(K::Constant, 3), step(K::Element)}},
      {"x[i] over two parameters", join({ins(I::LoadFromIndexGetFromIndex, {0, 1}), ins(I::GetValueWithExpressionKey), ret}), 2,
       {step(K::Parameter, 0), step(K::Parameter, 1), step(K::Element)}},
      {"[x, y] from the stack",
       join({ins(I::LoadFromIndexLoadFromIndex, {0, 1}), ins(I::ArrayFromStack, {2}), ret}), 2,
       {step(K::Parameter, 0), step(K::Parameter, 1), step(K::ArrayOf, 2)}},
      {"an Array literal of more values than the stack holds", join({ins(I::LoadFromIndex, {0}), ins(I::ArrayFromStack, {2}), ret}), 1, {}},
      {"an Array literal that is not the answer", join({ins(I::LoadFromIndex, {0}), ins(I::ArrayFromStack, {1}), ins(I::GetPropertyWithCache, {0, 0}), ret}), 1, {}},
      {"an Array literal over a live result", join({ins(I::LoadFromIndex, {0}), ins(I::GetValueFromIndex, {0}), ins(I::ArrayFromStack, {1}), ret}), 1, {}},
      {"an element read without its base", join({ins(I::StoreConstant, {0}), ins(I::GetValueWithExpressionKey), ret}), 0, {}},
      {"a site past the sites", join({ins(I::GetGlobalAtSite, {0, 4}), ret}), 0, {}},
      {"env[k] of a captured k", join({ins(I::LoadFromIndex, {0}), ins(I::GetBindingAtSite, {0, 2}), ins(I::GetValueWithExpressionKey), ret}), 1,
       {step(K::Parameter, 0), step(K::Binding, 2), step(K::Element)}},
      {"a captured name's site past the sites", join({ins(I::GetBindingAtSite, {0, 4}), ret}), 0, {}},
      {"a >= b", join({ins(I::LoadFromIndexGetFromIndex, {0, 1}), ins(I::GreaterThanEquals), ret}), 2,
       {step(K::Parameter, 0), step(K::Parameter, 1), step(K::Relation, 3)}},
      {"a === constant", join({ins(I::GetValueFromIndex, {0}), ins(I::IsStrictlyEqualConstant, {1}), ret}), 1,
       {step(K::Parameter, 0), step(K::Constant, 1), step(K::StrictEquality)}},
      {"a comparison without its left operand", join({ins(I::GetValueFromIndex, {0}), ins(I::LessThan), ret}), 1, {}},
      {"a captured name read above a live result", join({ins(I::GetValueFromIndex, {0}), ins(I::LoadBindingAtSite, {0, 0}), ret}), 1, {}},
      {"a global read above a live result", join({ins(I::GetValueFromIndex, {0}), ins(I::GetGlobalAtSite, {0, 0}), ret}), 1, {}},
      {"a slot store", join({ins(I::StoreConstant, {0}), ins(I::PutValueToIndex, {0}), ret}), 1, {}},
  };
  // ApplyBinaryOperatorToIndexWithResult has the slot on the left and the register on the right.
  // Subtraction and Division therefore need Parameter, then Swap, then the Stack form: with 2 in
  // the register and 5 in the slot, the stack goes from 2, 5 to 5, 2 and gives 5 - 2. The
  // Addition, Multiplication and BitwiseOR rows take the slot directly as the right operand. For
  // element reads the key is the constant's value, not its index: constant 3 holds 256, which does
  // not fit the step's key byte, so that row expects Parameter, Constant and Element.
  for (const Case& c : cases) {
    // The last two arguments are the cache and site counts. The row's text is printed on a
    // mismatch, since the loop gives no other sign of which row failed.
    EXPECT_EQ(expression_body_steps(c.ops, c.parameters, kConstants, 4, 4), c.steps) << c.what;
  }
}

// The lists the frameless run may take without checking each step, and lists that would take a
// value the stack lacks, hold too many, name a constant, cache, site or parameter the code block
// lacks or leave more than the answer.
TEST(ExpressionBody, StepsFitTheirStackAndTheirCodeBlock) {
  // These lists are written by hand rather than built from bytecode, so they can hold combinations
  // that expression_body_steps would never return.
  struct Case {
    const char* what;
    std::vector<ExpressionStep> steps;
    // False for a list that breaks a single rule at its end or partway through. An empty list
    // fits, while two values left over do not, so a list may leave at most one value.
    bool fits;
  };
  // Pushes one value from a valid slot, so rows can set the stack depth by repeating it.
  const ExpressionStep p0 = step(K::Parameter, 0);
  // Six pushes followed by ArrayOf 6 use the whole stack and pass; with seven, the last push is
  // already too deep, and the ArrayOf 7 after it cannot make up for that. ParameterElement
  // operands are split before they are checked: 0x0002 names parameter 2 and fails, while 0xFF00
  // is key 255 of parameter 0 and passes, because the key is in the step and is not looked up
  // among the constants. Relation codes run from 0 to 3, so kRelationCount itself fails.
  const std::vector<Case> cases = {
      {"nothing", {}, true},
      {"a parameter plus a constant", {p0, binary(C::Addition, R::Constant, 3)}, true},
      {"two element reads multiplied",
       {step(K::ParameterElement, 0x0300), step(K::ParameterElement, 0x0001), binary(C::Multiplication, R::Stack)}, true},
      {"an element read times an operator's element", {step(K::ParameterElement, 0x0300), binary(C::Multiplication, R::ParameterElement, 0x0001)}, true},
      {"a relation and an equality", {p0, p0, step(K::Relation, 0), p0, step(K::StrictEquality)}, true},
      {"a relation past the relations", {p0, p0, step(K::Relation, kRelationCount)}, false},
      {"an equality over one value", {p0, step(K::StrictEquality)}, false},
      {"a captured name times a parameter", {step(K::Binding, 3), binary(C::Multiplication, R::Parameter, 1)}, true},
      {"a swap and an Int32 operator over this's property and a global",
       {step(K::ThisProperty, 3), step(K::Global, 3), step(K::Swap), step(K::Int32Binary, 0)}, true},
      {"an Array of the whole stack", {p0, p0, p0, p0, p0, p0, step(K::ArrayOf, 6)}, true},
      {"a binary operator over one value", {p0, binary(C::Addition, R::Stack)}, false},
      {"a binary operator over nothing", {binary(C::Addition, R::Parameter, 0)}, false},
      {"a property of nothing", {step(K::Property, 0)}, false},
      {"an element without its key", {p0, step(K::Element)}, false},
      {"a stack deeper than its room", {p0, p0, p0, p0, p0, p0, p0, step(K::ArrayOf, 7)}, false},
      {"an Array of more than the stack", {p0, step(K::ArrayOf, 2)}, false},
      {"an Array of nothing", {step(K::ArrayOf, 0)}, false},
      {"a constant past the constants", {step(K::Constant, 4)}, false},
      {"an operator's constant past the constants", {p0, binary(C::Subtraction, R::Constant, 4)}, false},
      {"a parameter past the parameters", {step(K::Parameter, 2)}, false},
      {"an element of a parameter past the parameters", {step(K::ParameterElement, 0x0002)}, false},
      {"an operator's element of a parameter past the parameters", {p0, binary(C::Addition, R::ParameterElement, 0x0002)}, false},
      {"an operator's element at a key past the constants (the step's own key)",
       {p0, binary(C::Addition, R::ParameterElement, 0x0400)}, true},
      {"an operator's element over no value", {binary(C::Addition, R::ParameterElement, 0x0001)}, false},
      {"an element at a key past the constants (the step's own key)", {step(K::ParameterElement, 0xFF00)}, true},
      {"a cache past the caches", {step(K::ThisProperty, 4)}, false},
      {"a site past the sites", {step(K::Global, 4)}, false},
      {"an operator code past the operators", {p0, p0, step(K::Int32Binary, kBinaryOperatorCount)}, false},
      {"two values left", {p0, p0}, false},
      {"a captured name's site past the sites", {step(K::Binding, 4)}, false},
      {"no kind of step", {{static_cast<uint8_t>(static_cast<uint8_t>(K::StrictEquality) + 1), 0}}, false},
  };
  for (const Case& c : cases) {
    // The counts are two parameters, then four constants, four caches and four sites. Parameter 1
    // is thus the last valid one, and rows using index 3 for the others sit right at the limit.
    EXPECT_EQ(expression_steps_fit(c.steps, 2, 4, 4, 4), c.fits) << c.what;
  }
}

// Every list expression_body_steps builds fits, for the shapes of the table above.
TEST(ExpressionBody, BuiltStepsFit) {
  const std::vector<uint8_t> ret = ins(I::Return);
  // Bodies that must be accepted, covering an Array literal, merged element reads, a slot operator
  // over this's property and captured names. The last one gives Binding 1, Binding 3 and an
  // Addition over the Stack, as its right operand is not a kind that an operator step can name.
  const std::vector<std::vector<uint8_t>> bodies = {
      join({ins(I::LoadFromIndexLoadFromIndex, {0, 1}), ins(I::ArrayFromStack, {2}), ret}),
      join({ins(I::LoadFromIndexStoreConstant, {0, 1}), ins(I::GetValueWithExpressionKey), ins(I::Load),
            ins(I::LoadFromIndexStoreConstant, {1, 1}), ins(I::GetValueWithExpressionKey), ins(I::ApplyMultiplicationBinaryOperator), ret}),
      join({ins(I::GetThisPropertyWithCache, {0, 2}), ins(I::ApplyBinaryOperatorToIndexWithResult, {operator_word(C::Addition, 0, false), 0}), ret}),
      join({ins(I::LoadBindingAtSite, {0, 1}), ins(I::GetBindingAtSite, {0, 3}), ins(I::ApplyAdditionBinaryOperator), ret}),
  };
  for (const std::vector<uint8_t>& ops : bodies) {
    // Both calls must get the same counts, because a list is only known to fit the code block it
    // was built for.
    const std::vector<ExpressionStep> steps = expression_body_steps(ops, 2, kConstants, 4, 4);
    // Needed because expression_steps_fit accepts an empty list: without this line a refused body
    // would pass the next check and the test would prove nothing.
    EXPECT_FALSE(steps.empty());
    EXPECT_TRUE(expression_steps_fit(steps, 2, 4, 4, 4));
  }
}

}  // namespace
}  // namespace vemla::bytecode
