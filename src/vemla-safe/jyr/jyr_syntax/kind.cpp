#include "vemla-safe/jyr/jyr_syntax/kind.h"

#include <cstring>
#include <string>

#include "base/fatal.h"

namespace jyr_syntax {

namespace {

constexpr std::string_view kDisplay[kKindCount] = {
#define JYR_KIND(name, text) text,
#include "vemla-safe/jyr/jyr_syntax/kind_list.inc"
#undef JYR_KIND
};

constexpr std::string_view kNames[kKindCount] = {
#define JYR_KIND(name, text) #name,
#include "vemla-safe/jyr/jyr_syntax/kind_list.inc"
#undef JYR_KIND
};

struct Keyword {
  const char* text;
  Kind kind;
};

// Keyword texts grouped by length (2 to 11). The display text of Namespace differs from its
// source text, so the source texts are listed here explicitly.
constexpr Keyword kLen2[] = {{"as", Kind::As}, {"do", Kind::Do}, {"if", Kind::If}, {"in", Kind::In},
                         {"is", Kind::Is}, {"of", Kind::Of}};
constexpr Keyword kLen3[] = {{"any", Kind::Any}, {"for", Kind::For}, {"get", Kind::Get}, {"let", Kind::Let},
                         {"new", Kind::New}, {"out", Kind::Out}, {"set", Kind::Set}, {"try", Kind::Try},
                         {"var", Kind::Var}};
constexpr Keyword kLen4[] = {{"case", Kind::Case}, {"else", Kind::Else}, {"enum", Kind::Enum},
                         {"from", Kind::From}, {"meta", Kind::Meta}, {"null", Kind::Null},
                         {"this", Kind::This}, {"true", Kind::True}, {"type", Kind::Type},
                         {"void", Kind::Void}, {"with", Kind::With}};
constexpr Keyword kLen5[] = {{"async", Kind::Async}, {"await", Kind::Await}, {"break", Kind::Break},
                         {"catch", Kind::Catch}, {"class", Kind::Class}, {"const", Kind::Const},
                         {"defer", Kind::Defer}, {"false", Kind::False}, {"infer", Kind::Infer},
                         {"keyof", Kind::KeyOf}, {"never", Kind::Never}, {"super", Kind::Super},
                         {"throw", Kind::Throw}, {"using", Kind::Using}, {"while", Kind::While},
                         {"yield", Kind::Yield}};
constexpr Keyword kLen6[] = {{"assert", Kind::Assert}, {"bigint", Kind::BigInt}, {"delete", Kind::Delete},
                         {"export", Kind::Export}, {"global", Kind::Global}, {"import", Kind::Import},
                         {"module", Kind::Module}, {"number", Kind::Number}, {"object", Kind::Object},
                         {"public", Kind::Public}, {"return", Kind::Return}, {"source", Kind::Source},
                         {"static", Kind::Static}, {"string", Kind::String}, {"switch", Kind::Switch},
                         {"symbol", Kind::Symbol}, {"target", Kind::Target}, {"typeof", Kind::Typeof},
                         {"unique", Kind::Unique}};
constexpr Keyword kLen7[] = {{"asserts", Kind::Asserts}, {"boolean", Kind::Boolean}, {"declare", Kind::Declare},
                         {"default", Kind::Default}, {"extends", Kind::Extends}, {"finally", Kind::Finally},
                         {"package", Kind::Package}, {"private", Kind::Private}, {"require", Kind::Require},
                         {"unknown", Kind::Unknown}};
constexpr Keyword kLen8[] = {{"abstract", Kind::Abstract}, {"accessor", Kind::Accessor},
                         {"continue", Kind::Continue}, {"debugger", Kind::Debugger},
                         {"function", Kind::Function}, {"override", Kind::Override},
                         {"readonly", Kind::Readonly}};
constexpr Keyword kLen9[] = {{"interface", Kind::Interface}, {"intrinsic", Kind::Intrinsic},
                         {"namespace", Kind::Namespace}, {"protected", Kind::Protected},
                         {"satisfies", Kind::Satisfies}, {"undefined", Kind::Undefined}};
constexpr Keyword kLen10[] = {{"implements", Kind::Implements}, {"instanceof", Kind::Instanceof}};
constexpr Keyword kLen11[] = {{"constructor", Kind::Constructor}};

[[noreturn]] void unreachable_operator(const char* map, Kind kind) {
  std::string msg = "internal error: entered unreachable code: ";
  msg += map;
  msg += ": ";
  msg += std::string(to_str(kind));
  zw::fatal(msg.c_str());
}

}  // namespace

std::string_view to_str(Kind kind) { return kDisplay[static_cast<uint8_t>(kind) % kKindCount]; }
std::string_view kind_name(Kind kind) { return kNames[static_cast<uint8_t>(kind) % kKindCount]; }

namespace {

// All keyword texts in one open-addressing table keyed by length and three bytes; a lookup of a
// name that is no keyword usually ends at an empty slot after one probe.
struct KeywordSlot {
  const char* text = nullptr;
  uint8_t len = 0;
  Kind kind = Kind::Ident;
};
constexpr size_t kKeywordSlots = 512;

constexpr size_t keyword_hash(const char* p, size_t len) {
  return (len * 31 + static_cast<uint8_t>(p[0]) * 7 + static_cast<uint8_t>(p[1]) * 13 +
          static_cast<uint8_t>(p[len - 1]) * 17) & (kKeywordSlots - 1);
}

struct KeywordTable {
  KeywordSlot slots[kKeywordSlots];
  constexpr KeywordTable() {
    auto add = [&](const Keyword* table, size_t n, uint8_t len) {
      for (size_t i = 0; i < n; ++i) {
        size_t h = keyword_hash(table[i].text, len);
        while (slots[h].text) h = (h + 1) & (kKeywordSlots - 1);
        slots[h] = KeywordSlot{table[i].text, len, table[i].kind};
      }
    };
    add(kLen2, 6, 2);
    add(kLen3, 9, 3);
    add(kLen4, 11, 4);
    add(kLen5, 16, 5);
    add(kLen6, 19, 6);
    add(kLen7, 10, 7);
    add(kLen8, 7, 8);
    add(kLen9, 6, 9);
    add(kLen10, 2, 10);
    add(kLen11, 1, 11);
  }
};

constexpr KeywordTable kKeywordTable;

}  // namespace

Kind match_keyword(std::string_view text) {
  // 1. Only 2 to 11 bytes starting with a lowercase ASCII letter can be keywords.
  if (text.size() < 2 || text.size() > 11 || text[0] < 'a' || text[0] > 'z') return Kind::Ident;
  // 2, 3. Byte-exact comparison with the keywords of that length.
  const char* p = text.data();
  const size_t len = text.size();
  for (size_t h = keyword_hash(p, len);; h = (h + 1) & (kKeywordSlots - 1)) {
    const KeywordSlot& slot = kKeywordTable.slots[h];
    if (slot.text == nullptr) return Kind::Ident;
    if (slot.len != len) continue;
    size_t i = 0;
    while (i < len && slot.text[i] == p[i]) ++i;
    if (i == len) return slot.kind;
  }
}

UnaryOperator map_unary_operator(Kind kind) {
  switch (kind) {
    case Kind::Plus: return UnaryOperator::UnaryPlus;
    case Kind::Minus: return UnaryOperator::UnaryNegation;
    case Kind::Bang: return UnaryOperator::LogicalNot;
    case Kind::Tilde: return UnaryOperator::BitwiseNot;
    case Kind::Typeof: return UnaryOperator::Typeof;
    case Kind::Void: return UnaryOperator::Void;
    case Kind::Delete: return UnaryOperator::Delete;
    default: unreachable_operator("Unary Operator", kind);
  }
}

BinaryOperator map_binary_operator(Kind kind) {
  switch (kind) {
    case Kind::Eq2: return BinaryOperator::Equality;
    case Kind::Neq: return BinaryOperator::Inequality;
    case Kind::Eq3: return BinaryOperator::StrictEquality;
    case Kind::Neq2: return BinaryOperator::StrictInequality;
    case Kind::LAngle: return BinaryOperator::LessThan;
    case Kind::LtEq: return BinaryOperator::LessEqualThan;
    case Kind::RAngle: return BinaryOperator::GreaterThan;
    case Kind::GtEq: return BinaryOperator::GreaterEqualThan;
    case Kind::Plus: return BinaryOperator::Addition;
    case Kind::Minus: return BinaryOperator::Subtraction;
    case Kind::Star: return BinaryOperator::Multiplication;
    case Kind::Slash: return BinaryOperator::Division;
    case Kind::Percent: return BinaryOperator::Remainder;
    case Kind::Star2: return BinaryOperator::Exponential;
    case Kind::ShiftLeft: return BinaryOperator::ShiftLeft;
    case Kind::ShiftRight: return BinaryOperator::ShiftRight;
    case Kind::ShiftRight3: return BinaryOperator::ShiftRightZeroFill;
    case Kind::Pipe: return BinaryOperator::BitwiseOR;
    case Kind::Caret: return BinaryOperator::BitwiseXOR;
    case Kind::Amp: return BinaryOperator::BitwiseAnd;
    case Kind::In: return BinaryOperator::In;
    case Kind::Instanceof: return BinaryOperator::Instanceof;
    default: unreachable_operator("Binary Operator", kind);
  }
}

UpdateOperator map_update_operator(Kind kind) {
  switch (kind) {
    case Kind::Plus2: return UpdateOperator::Increment;
    case Kind::Minus2: return UpdateOperator::Decrement;
    default: unreachable_operator("Update Operator", kind);
  }
}

LogicalOperator map_logical_operator(Kind kind) {
  switch (kind) {
    case Kind::Pipe2: return LogicalOperator::Or;
    case Kind::Amp2: return LogicalOperator::And;
    case Kind::Question2: return LogicalOperator::Coalesce;
    default: unreachable_operator("Logical Operator", kind);
  }
}

AssignmentOperator map_assignment_operator(Kind kind) {
  switch (kind) {
    case Kind::Eq: return AssignmentOperator::Assign;
    case Kind::PlusEq: return AssignmentOperator::Addition;
    case Kind::MinusEq: return AssignmentOperator::Subtraction;
    case Kind::StarEq: return AssignmentOperator::Multiplication;
    case Kind::SlashEq: return AssignmentOperator::Division;
    case Kind::PercentEq: return AssignmentOperator::Remainder;
    case Kind::Star2Eq: return AssignmentOperator::Exponential;
    case Kind::ShiftLeftEq: return AssignmentOperator::ShiftLeft;
    case Kind::ShiftRightEq: return AssignmentOperator::ShiftRight;
    case Kind::ShiftRight3Eq: return AssignmentOperator::ShiftRightZeroFill;
    case Kind::PipeEq: return AssignmentOperator::BitwiseOR;
    case Kind::CaretEq: return AssignmentOperator::BitwiseXOR;
    case Kind::AmpEq: return AssignmentOperator::BitwiseAnd;
    case Kind::Pipe2Eq: return AssignmentOperator::LogicalOr;
    case Kind::Amp2Eq: return AssignmentOperator::LogicalAnd;
    case Kind::Question2Eq: return AssignmentOperator::LogicalNullish;
    default: unreachable_operator("Assignment Operator", kind);
  }
}

}  // namespace jyr_syntax
