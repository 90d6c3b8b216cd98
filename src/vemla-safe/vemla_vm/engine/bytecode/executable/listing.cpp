/*
 * Turns an executable's constants and bytecode into readable text. The full listing writes the
 * constant table first and then appends the instruction lines, which decode the code one
 * instruction at a time and format operands by their field kind, with a few instructions laid out
 * by hand. Both parts share one function for the text of a constant, and the heap and the record
 * are only read.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"

#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

std::string_view kind_name(Value v) { return value_tags::name(v.tag_byte()); }

// The operator's code sits above the low twelve bits, so 0x3005 means code 3 whatever the rest
// holds. A code past the operators is reported as a number before the cast, so no name is looked
// up for it.
std::string operator_name(uint32_t word) {
  uint32_t code = word >> 12;
  if (code >= kBinaryOperatorCount) return "unknown operator " + std::to_string(code);
  return std::string(name(plain_operator(static_cast<BinaryOperatorCode>(code))));
}

}  // namespace

std::string constant_operand_text(const Heap& heap, Value v) {
  if (v.is_string()) return std::string(heap.string_bytes(v));
  // The dereference relies on the is_number test just before it.
  if (v.is_number()) return number_text::to_decimal_text(Number::try_from(v)->into_f64(heap));
  if (v.is_undefined()) return "undefined";
  if (v.is_null()) return "null";
  if (v.is_boolean()) return v.boolean_value() ? "true" : "false";
  // Small BigInts are held in the value itself and others on the heap; both end in "n", which
  // keeps 5n apart from the number 5.
  if (v.tag() == ValueTag::SmallBigInt) return std::to_string(v.small_bigint_value()) + "n";
  if (auto b = BigInt::try_from(v)) return b->to_decimal(heap) + "n";
  if (auto r = regexp::try_from(v)) {
    const RegExpRecord& rec = regexp::record(heap, *r);
    return "/" + std::string(heap.string_bytes(rec.source)) + "/" +
           std::string(jyr_ast::regexp_flags_to_inline_string(rec.flags).view());
  }
  // Any other kind of value shows only the name of its kind.
  return std::string(kind_name(v));
}

// Only strings differ from the operand form: the quotes tell the string "1" from the number 1.
std::string constant_debug_text(const Heap& heap, Value v) {
  if (v.is_string()) return "\"" + std::string(heap.string_bytes(v)) + "\"";
  return constant_operand_text(heap, v);
}

std::string instruction_lines(const Heap& heap, const ExecutableHeapData& record) {
  std::string out;
  if (!record.code) return out;
  const auto constants = record.code->constants();
  auto constant_text = [&](uint32_t i) {
    // An index past the table is printed as, for example, "<constant 9>" instead of being read.
    return i < constants.size() ? constant_operand_text(heap, constants[i]) : "<constant " + std::to_string(i) + ">";
  };
  InstructionIter it(record.code->instructions());
  DecodedInstruction d;
  // Stops at the first step that is not a decoded instruction and keeps the lines made so far.
  while (it.next(d) == InstructionIter::Step::Instruction) {
    out += "  " + std::to_string(d.position) + ": " + std::string(name(d.op));
    const auto& fields = info(d.op).fields;
    // Without a first field there are no operands, and the name stands without parentheses.
    if (fields[0] == Field::None) {
      out += "\n";
      continue;
    }
    std::string ops;
    switch (d.op) {
      case Instruction::JumpToCase:
        ops = "{ slot: " + std::to_string(d.field(0)) + ", table: " + std::to_string(d.field(1)) + " }";
        break;
      case Instruction::InitializeVariableEnvironment:
        ops = "{ var count: " + std::to_string(d.field(0)) + ", strict: " + std::to_string(d.field(1)) + " }";
        break;
      case Instruction::BeginSimpleArrayBindingPattern:
        ops = "{ length: " + std::to_string(d.field(0)) + ", env: " + std::to_string(d.field(1)) + " }";
        break;
      case Instruction::BindArguments:
        ops = "{ first slot: " + std::to_string(d.field(0)) + ", count: " + std::to_string(d.field(1)) + " }";
        break;
      case Instruction::GetBindingAtSiteOnce:
      case Instruction::LoadBindingAtSiteOnce:
        ops = constant_text(d.field(0)) + ", of site " + std::to_string(d.field(1)) + " kept in " +
              std::to_string(d.field(2));
        break;
      case Instruction::GetKeptPropertyWithCache:
        // Field 3, the site, is printed before field 2, so fields 1 to 3 of 4, 7, 2 read "4, of
        // site 2 kept in 7".
        ops = constant_text(d.field(0)) + ", " + std::to_string(d.field(1)) + ", of site " + std::to_string(d.field(3)) +
              " kept in " + std::to_string(d.field(2));
        break;
      case Instruction::JumpIfResultComparesWithConstant: {
        // From TypeofIs on, the second field is no constant index and is shown as a number. This
        // depends on the order of CompareMode.
        uint32_t mode = d.field(0);
        std::string operand = mode >= static_cast<uint32_t>(CompareMode::TypeofIs)
                                  ? std::to_string(d.field(1))
                                  : constant_text(d.field(1));
        ops = std::to_string(mode) + ", " + operand + ", " + std::to_string(d.field(2));
        break;
      }
      default: {
        bool four_words = fields[3] != Field::None;
        for (unsigned f = 0; f < 4 && fields[f] != Field::None; ++f) {
          uint32_t v = d.field(f);
          // Reserved fields leave no text and no separator.
          if (fields[f] == Field::Reserved) continue;
          std::string text;
          switch (fields[f]) {
            case Field::Identifier:
            case Field::Constant: text = constant_text(v); break;
            case Field::OperatorWord:
              text = operator_name(v);
              // These two instructions show no index; the others show it even when it is 0.
              if (d.op != Instruction::ApplyBinaryOperatorWithConstant && d.op != Instruction::ApplyBinaryOperatorToInt32)
                text += ", " + std::to_string(v & kOperatorIndexMask);
              if (v & kOperatorPushFlag) text += ", push";
              break;
            default: text = std::to_string(v); break;
          }
          // Only a StackIndex in third place of a four-field instruction is introduced by "kept
          // in".
          if (!ops.empty()) ops += four_words && f == 2 && fields[f] == Field::StackIndex ? ", kept in " : ", ";
          ops += text;
        }
        break;
      }
    }
    out += "(" + ops + ")\n";
  }
  return out;
}

std::string executable_listing(const Heap& heap, const ExecutableHeapData& record) {
  std::string out = "\n=== Executing Executable ===\nConstants: [";
  // A record without code still gets both headings, with an empty constant list and no instruction
  // lines.
  if (record.code) {
    bool first = true;
    for (Value v : record.code->constants()) {
      if (!first) out += ", ";
      first = false;
      out += constant_debug_text(heap, v);
    }
  }
  out += "]\n\nInstructions:\n";
  out += instruction_lines(heap, record);
  return out;
}

}  // namespace vemla::bytecode
