/*
 * Decodes the instruction stream once, noting where each instruction starts, then checks the
 * decoded operands against the executable's tables and the switch tables against those starts. The
 * operand checks wait for the whole decode because a forward jump can only be judged once the
 * later starts are known. Checking stops at the first fault, which comes back as text, and nothing
 * in the executable is changed.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/executable/verify.h"

#include <vector>

#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

// Puts the byte position first, so an operand fault reads like "at 12: Jump: jump target is not an
// instruction start".
std::string fault(uint32_t at, const std::string& what) { return "at " + std::to_string(at) + ": " + what; }

}  // namespace

zw::Result<void, std::string> verify_executable(const Heap& heap, const ExecutableHeapData& r) {
  (void)heap;
  if (!r.code) return zw::Err(std::string("no code"));
  const ExecutableCode& code = *r.code;
  auto stream = code.stream();
  auto instructions = code.instructions();
  // The tail beyond the instructions must be all zero; a stray byte there is reported at its own
  // position in the stream.
  for (size_t i = instructions.size(); i < stream.size(); ++i)
    if (stream[i] != 0) return zw::Err(fault(static_cast<uint32_t>(i), "padding byte is not zero"));

  const uint32_t end = static_cast<uint32_t>(instructions.size());
  // One slot more than there are bytes, so that `end` itself can be marked and looked up as a
  // target.
  std::vector<bool> starts(end + 1, false);
  std::vector<DecodedInstruction> decoded;
  InstructionIter it(instructions);
  DecodedInstruction d;
  for (;;) {
    auto step = it.next(d);
    if (step == InstructionIter::Step::End) break;
    // The iterator does not advance on a corrupt step, so its position is still that of the bad
    // opcode or cut-off instruction.
    if (step == InstructionIter::Step::Corrupt) return zw::Err(fault(it.position(), "corrupt instruction"));
    starts[d.position] = true;
    decoded.push_back(d);
  }
  // A jump may land just past the last instruction, so the end counts as a start.
  starts[end] = true;

  const auto constants = code.constants();
  // With no switch tables the count is 0, which makes any JumpToCase fail the index check below.
  const size_t switch_count = r.switch_tables ? r.switch_tables->size() : 0;
  for (const DecodedInstruction& x : decoded) {
    const auto& fields = info(x.op).fields;
    // Carries the Mode operand to the ModeOperand after it in the same instruction; reset for each
    // instruction.
    uint32_t mode = 0;
    for (unsigned f = 0; f < 4 && fields[f] != Field::None; ++f) {
      uint32_t v = x.field(f);
      std::string what;
      switch (fields[f]) {
        case Field::Constant:
          if (v >= constants.size()) what = "constant index out of range";
          break;
        case Field::WideConstant:
          if (v >= r.wide_constants.size()) what = "wide constant index out of range";
          break;
        case Field::Identifier:
          if (v >= constants.size()) {
            what = "identifier is not a string constant";
          } else if (x.op == Instruction::BindingPatternBindToIndex) {
            // A property key: a String, an Integer key or a Symbol.
            const Value k = constants[v];
            if (!k.is_string() && k.tag() != ValueTag::Integer && k.tag() != ValueTag::Symbol)
              what = "property key is not a string, integer or symbol constant";
          } else if (!constants[v].is_string()) {
            what = "identifier is not a string constant";
          }
          break;
        case Field::Target:
          // The bound is tested first because `starts` has no element past `end`.
          if (v > end || !starts[v]) what = "jump target is not an instruction start";
          break;
        case Field::Cache:
          if (v >= code.caches().size()) what = "cache index out of range";
          break;
        case Field::Site:
          if (v >= code.sites().size()) what = "site index out of range";
          break;
        case Field::Function:
          if (v >= r.functions.size()) what = "function index out of range";
          break;
        case Field::Arrow:
          if (v >= r.arrows.size()) what = "arrow function index out of range";
          break;
        case Field::Shape:
          if (v >= r.shapes.size()) what = "shape index out of range";
          break;
        case Field::Class:
          if (v >= r.classes.size()) what = "class index out of range";
          break;
        case Field::SwitchTable:
          if (v >= switch_count) what = "switch table index out of range";
          break;
        case Field::ErrorKind:
          if (!is_valid_error_kind(static_cast<uint16_t>(v))) what = "unknown error kind";
          break;
        case Field::OperatorWord:
          // Codes 12 to 15 lie above 0xBFFF and name no operator. Exponential, code 5, is refused
          // too, so words 0x5000 to 0x5FFF fail.
          if (v > kMaxOperatorWord || (v >> 12) == static_cast<uint32_t>(BinaryOperatorCode::Exponential))
            what = "operator word out of range";
          else if (x.op == Instruction::ApplyBinaryOperatorToInt32 && (v & (kOperatorPushFlag | kOperatorIndexMask)) != 0)
            what = "operator word carries an index or push flag";
          else if (x.op == Instruction::ApplyBinaryOperatorReusingOperand &&
                   ((v & kOperatorPushFlag) != 0 || (!(x.field(1) & kAnswerToSlot) && (v & kOperatorIndexMask) != 0)))
            what = "operator word carries an index or push flag";
          break;
        case Field::Mode:
          mode = v;
          if (v >= kCompareModeCount) what = "comparison mode out of range";
          break;
        case Field::ModeOperand:
          // TypeofIs and TypeofIsNot are the last two modes, so from TypeofIs (10) up the operand
          // is a typeof code 0 to 7; below that it indexes the constants.
          if (mode >= static_cast<uint32_t>(CompareMode::TypeofIs)) {
            if (v >= kTypeofResults.size()) what = "typeof code out of range";
          } else if (v >= constants.size()) {
            what = "constant index out of range";
          }
          break;
        case Field::StepWord:
          // The two step words keep their mode in different bits: 14 and 15 for StepIndex, 1 and 2
          // for StepValueWithCache. Mode 3 is refused in both, for example a StepIndex word of
          // 0xC000.
          if (x.op == Instruction::StepIndex && (v >> 14) > 2) what = "step mode out of range";
          if (x.op == Instruction::StepValueWithCache && ((v >> 1) & 3) > 2) what = "step mode out of range";
          break;
        case Field::Reserved:
          if (v != 0) what = "reserved operand is not zero";
          break;
        case Field::Flag:
          if (x.op == Instruction::ApplyBinaryOperatorToIndexWithResult && (v & ~uint32_t{kDeadRightOperand}) != 0)
            what = "dead-operand flag out of range";
          if (x.op == Instruction::ApplyBinaryOperatorReusingOperand &&
              (v & ~uint32_t{kDeadLeftOperand | kDeadRightOperand | kAnswerToSlot}) != 0)
            what = "dead-operand flag out of range";
          break;
        // StackIndex, Count and KeptKey operands come here and pass with any value.
        default:
          break;
      }
      // Returning before the next field is read means a ModeOperand is never judged by an
      // out-of-range mode.
      if (!what.empty()) return zw::Err(fault(x.position, std::string(name(x.op)) + ": " + what));
    }
    // Fused operator forms reach only slots 0 .. 2047; StepIndex 0 .. 8191.
    if (x.op == Instruction::StepIndex && (x.field(0) & 0x1FFF) > kMaxStepIndex)
      return zw::Err(fault(x.position, "StepIndex slot out of range"));
  }
  // Every table is checked, whether or not a JumpToCase names it; faults give the table's number
  // instead of a byte position.
  for (size_t t = 0; t < switch_count; ++t) {
    const SwitchTable& table = (*r.switch_tables)[t];
    for (const SwitchCase& c : table.cases) {
      if (c.constant >= constants.size()) return zw::Err("switch table " + std::to_string(t) + ": constant out of range");
      if (c.target > end || !starts[c.target])
        return zw::Err("switch table " + std::to_string(t) + ": target is not an instruction start");
    }
    if (table.dense.size() > static_cast<size_t>(kMaxDenseSwitchSpan) + 1)
      return zw::Err("switch table " + std::to_string(t) + ": dense part too large");
    // Target 0 needs no lookup, since position 0 is the first instruction's start or the end of an
    // empty stream.
    for (uint32_t target : table.dense)
      if (target != 0 && (target > end || !starts[target]))
        return zw::Err("switch table " + std::to_string(t) + ": dense target is not an instruction start");
  }
  // An expression body's steps run unchecked (expression_steps_fit).
  if (r.frameless_body == ExecutableHeapData::FramelessBody::Expression &&
      (r.expression_steps.empty() || r.arguments_layout.flag == 0 ||
       !expression_steps_fit(r.expression_steps, r.arguments_layout.value, constants.size(), code.caches().size(),
                             code.sites().size()))) {
    // Empty steps or a zero layout flag are refused as well as steps that do not fit.
    return zw::Err(std::string("expression body steps out of range"));
  }
  return zw::Ok();
}

}  // namespace vemla::bytecode
