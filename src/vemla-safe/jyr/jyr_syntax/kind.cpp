/*
 * Holds the name tables of the token kinds, the tables behind the hashed keyword lookup, and the
 * maps from operator tokens to operators. The keyword tables are computed at compile time from one
 * list, and static assertions stop the build when the list or the multiplier breaks what the
 * lookup relies on. match_keyword filters a text, copies it into a padded buffer and hands it to
 * the in-place lookup, which reads those tables. Binary and assignment operators are published as
 * arrays indexed by kind, while unary, update and logical operators go through switches that fault
 * on a foreign token.
 */
#include "vemla-safe/jyr/jyr_syntax/kind.h"
#include "vemla-safe/jyr/jyr_syntax/keyword_hash.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace jyr_syntax {

namespace {

// Entry i must belong to the Kind whose value is i, so the order of the included list has to agree
// with the enumerators. A list longer than kKindCount does not compile; a shorter one leaves empty
// texts at the end.
constexpr std::string_view kDisplay[kKindCount] = {
#define JYR_KIND(name, text) text,
#include "vemla-safe/jyr/jyr_syntax/kind_list.inc"
#undef JYR_KIND
};

// The same list expanded again, this time turning the name argument itself into a string, so both
// tables stay in step.
constexpr std::string_view kNames[kKindCount] = {
#define JYR_KIND(name, text) #name,
#include "vemla-safe/jyr/jyr_syntax/kind_list.inc"
#undef JYR_KIND
};

// The text is what gets hashed and compared; the position in the list decides the row of
// kKeywordSlotWords.
struct Keyword {
  std::string_view text;
  Kind kind;
};

// Every keyword by its source text. The display text of Namespace differs from its source text,
// so the source texts are listed here rather than taken from the kind table.
constexpr Keyword kKeywords[] = {
    {"as", Kind::As}, {"do", Kind::Do}, {"if", Kind::If}, {"in", Kind::In}, {"is", Kind::Is}, {"of", Kind::Of},
    {"any", Kind::Any}, {"for", Kind::For}, {"get", Kind::Get}, {"let", Kind::Let}, {"new", Kind::New},
    {"out", Kind::Out}, {"set", Kind::Set}, {"try", Kind::Try}, {"var", Kind::Var}, {"case", Kind::Case},
    {"else", Kind::Else}, {"enum", Kind::Enum}, {"from", Kind::From}, {"meta", Kind::Meta},
    {"null", Kind::Null}, {"this", Kind::This}, {"true", Kind::True}, {"type", Kind::Type},
    {"void", Kind::Void}, {"with", Kind::With}, {"async", Kind::Async}, {"await", Kind::Await},
    {"break", Kind::Break}, {"catch", Kind::Catch}, {"class", Kind::Class}, {"const", Kind::Const},
    {"defer", Kind::Defer}, {"false", Kind::False}, {"infer", Kind::Infer}, {"keyof", Kind::KeyOf},
    {"never", Kind::Never}, {"super", Kind::Super}, {"throw", Kind::Throw}, {"using", Kind::Using},
    {"while", Kind::While}, {"yield", Kind::Yield}, {"assert", Kind::Assert}, {"bigint", Kind::BigInt},
    {"delete", Kind::Delete}, {"export", Kind::Export}, {"global", Kind::Global}, {"import", Kind::Import},
    {"module", Kind::Module}, {"number", Kind::Number}, {"object", Kind::Object}, {"public", Kind::Public},
    {"return", Kind::Return}, {"source", Kind::Source}, {"static", Kind::Static}, {"string", Kind::String},
    {"switch", Kind::Switch}, {"symbol", Kind::Symbol}, {"target", Kind::Target}, {"typeof", Kind::Typeof},
    {"unique", Kind::Unique}, {"asserts", Kind::Asserts}, {"boolean", Kind::Boolean},
    {"declare", Kind::Declare}, {"default", Kind::Default}, {"extends", Kind::Extends},
    {"finally", Kind::Finally}, {"package", Kind::Package}, {"private", Kind::Private},
    {"require", Kind::Require}, {"unknown", Kind::Unknown}, {"abstract", Kind::Abstract},
    {"accessor", Kind::Accessor}, {"continue", Kind::Continue}, {"debugger", Kind::Debugger},
    {"function", Kind::Function}, {"override", Kind::Override}, {"readonly", Kind::Readonly},
    {"interface", Kind::Interface}, {"intrinsic", Kind::Intrinsic}, {"namespace", Kind::Namespace},
    {"protected", Kind::Protected}, {"satisfies", Kind::Satisfies}, {"undefined", Kind::Undefined},
    {"implements", Kind::Implements}, {"instanceof", Kind::Instanceof}, {"constructor", Kind::Constructor},
};

// The bound starts at the worst value for its direction, so the first keyword always replaces it.
// With this list the results are 2 ("as") and 11 ("constructor"), and they follow the list when it
// changes.
constexpr size_t keyword_length_bound(bool longest) {
  size_t bound = longest ? 0 : SIZE_MAX;
  for (const Keyword& k : kKeywords) {
    const size_t len = k.text.size();
    if (longest ? len > bound : len < bound) bound = len;
  }
  return bound;
}
constexpr size_t kShortestKeyword = keyword_length_bound(false);
constexpr size_t kLongestKeyword = keyword_length_bound(true);


}  // namespace

// The modulo keeps the index inside the table for any byte: a value past the last kind wraps round
// to an earlier entry instead of reading out of bounds.
std::string_view to_str(Kind kind) { return kDisplay[static_cast<uint8_t>(kind) % kKindCount]; }
std::string_view kind_name(Kind kind) { return kNames[static_cast<uint8_t>(kind) % kKindCount]; }

namespace {

// A text's bytes from `from` as a little-endian word, zero-padded.
constexpr uint64_t text_word(std::string_view t, size_t from) {
  uint64_t w = 0;
  // The first byte lands in the lowest bits: "as" from 0 gives 0x7361, and "constructor" from 8
  // gives 0x726F74 for "tor". A start at or past the end gives 0, which is how keywords of up to
  // eight letters get a zero tail.
  for (size_t i = from; i < t.size() && i < from + 8; ++i) w |= uint64_t{static_cast<uint8_t>(t[i])} << (8 * (i - from));
  return w;
}

constexpr bool keywords_are_short_lowercase_words() {
  for (const Keyword& k : kKeywords) {
    // Fifteen is the largest size that the lookup and its masks accept. Lowercase letters are
    // required because match_keyword rejects other first and last bytes, and because a letter is
    // never confused with zero padding.
    if (k.text.size() < 2 || k.text.size() > 15) return false;
    for (char c : k.text)
      if (c < 'a' || c > 'z') return false;
  }
  return true;
}
static_assert(keywords_are_short_lowercase_words(), "keywords are 2 to 15 lowercase letters");

static_assert(std::size(kKeywords) == kKeywordCount, "kKeywordCount counts the keyword texts");

constexpr size_t keyword_hash_slot(std::string_view text) {
  // The product wraps modulo 2^64 and the shift leaves its top eight bits, so the slot is 0 to
  // 255. The formula has to stay identical to the one in match_keyword_hashed_in_place, or lookups
  // would read other slots than the ones filled here.
  return static_cast<size_t>((text_word(text, 0) * kKeywordHashMultiplier) >> 56);
}

constexpr bool keyword_hash_slots_are_distinct() {
  std::array<bool, 256> used{};
  for (const Keyword& k : kKeywords) {
    const size_t slot = keyword_hash_slot(k.text);
    // Only the first eight bytes are hashed, so a second keyword starting with "construc" would
    // collide with "constructor" under every multiplier. Such a pair needs a different lookup, not
    // a new constant.
    if (used[slot]) return false;
    used[slot] = true;
  }
  return true;
}
static_assert(keyword_hash_slots_are_distinct(), "the keyword hash multiplier must give every keyword a slot of its own");
static_assert(kLongestKeyword <= 15, "the hashed lookup compares names of at most 15 bytes");
// The lookup loads words with memcpy while text_word builds them by shifting; the two agree only
// in this byte order.
static_assert(std::endian::native == std::endian::little, "the hashed lookup reads names as little-endian words");

constexpr std::array<uint8_t, 256> keyword_by_hash() {
  std::array<uint8_t, 256> t{};
  // Rows are numbered from 1 so that the zero left in an unused slot selects the non-keyword row.
  // The number must fit in a byte, which limits the list to 255 keywords.
  for (size_t i = 0; i < std::size(kKeywords); ++i) t[keyword_hash_slot(kKeywords[i].text)] = static_cast<uint8_t>(i + 1);
  return t;
}

constexpr std::array<KeywordWords, kKeywordCount + 1> keyword_slot_words() {
  std::array<KeywordWords, kKeywordCount + 1> w{};
  // Even if a name's words were both zero and matched this row, the answer would still be Ident.
  w[0] = KeywordWords{0, 0, Kind::Ident};
  for (size_t i = 0; i < kKeywordCount; ++i)
    w[i + 1] = KeywordWords{text_word(kKeywords[i].text, 0), text_word(kKeywords[i].text, 8), kKeywords[i].kind};
  return w;
}

constexpr std::array<NameWordMasks, 16> name_word_masks() {
  std::array<NameWordMasks, 16> m{};
  for (size_t size = 0; size < 16; ++size) {
    // The case split avoids a shift by 64 at size 8, which is undefined. Size 3 gives head
    // 0xFFFFFF and tail 0; size 11 gives a full head and tail 0xFFFFFF.
    m[size].head = size >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * size)) - 1;
    // Sizes below 8 must not reach the subtraction, which would wrap to a huge shift.
    m[size].tail = size <= 8 ? 0 : (uint64_t{1} << (8 * (size - 8))) - 1;
  }
  return m;
}

}  // namespace

// All constant-initialised: no code runs for them at start-up.
const std::array<uint8_t, 256> kKeywordByHash = keyword_by_hash();
const std::array<KeywordWords, kKeywordCount + 1> kKeywordSlotWords = keyword_slot_words();
const std::array<NameWordMasks, 16> kNameWordMasks = name_word_masks();

// The length test has to come first, since front() and back() are undefined on an empty text.
Kind match_keyword(std::string_view text) {
  // Only texts as long as some keyword, starting and ending with a lowercase ASCII letter, can be
  // keywords. (The last letter also keeps a keyword followed by zero bytes from matching the
  // keyword's zero-padded words.)
  if (text.size() < kShortestKeyword || text.size() > kLongestKeyword || text.front() < 'a' || text.front() > 'z' ||
      text.back() < 'a' || text.back() > 'z') {
    return Kind::Ident;
  }
  // The lookup loads 16 bytes whatever the size, so a text that may end at the edge of its memory
  // is copied first. For "in" the words are 0x6E69 and 0, which match its row; a longer name such
  // as "inner" has a different head and gives Ident.
  char words[16] = {};
  std::copy(text.begin(), text.end(), words);
  return match_keyword_hashed_in_place(words, text.size());
}

// The parser maps a token to an operator only after checking that the token is one.
void unreachable_operator(const char* map, Kind kind) {
  std::string msg = "jyr operator map ";
  msg += map;
  msg += ": ";
  msg += std::string(to_str(kind));
  msg += " is not one of its tokens";
  // The mapping switches have no return after their default case, so this call must not come back.
  vemla::engine_fault(msg.c_str());
}

namespace {
// A token kind's operator by `of` for every kind, kNotAnOperator where it names none.
template <int (*of)(Kind)>
constexpr std::array<uint8_t, 256> operator_table() {
  std::array<uint8_t, 256> t{};
  // Covers every byte value, not just the existing kinds, so indexing by a Kind needs no range
  // check.
  for (int k = 0; k < 256; ++k) {
    // The result is an int so that -1 can mean "none" while 0 stays a usable operator. Kind::Plus
    // stores Addition in the binary table; Kind::Bang yields -1 there and stores kNotAnOperator.
    const int op = of(static_cast<Kind>(k));
    t[k] = op < 0 ? kNotAnOperator : static_cast<uint8_t>(op);
  }
  return t;
}

// The tokens Pipe2, Amp2 and Question2 are absent on purpose of the split: they belong to
// map_logical_operator, and this table answers kNotAnOperator for them.
constexpr int binary_operator_of(Kind kind) {
  switch (kind) {
    case Kind::Eq2: return static_cast<int>(BinaryOperator::Equality);
    case Kind::Neq: return static_cast<int>(BinaryOperator::Inequality);
    case Kind::Eq3: return static_cast<int>(BinaryOperator::StrictEquality);
    case Kind::Neq2: return static_cast<int>(BinaryOperator::StrictInequality);
    case Kind::LAngle: return static_cast<int>(BinaryOperator::LessThan);
    case Kind::LtEq: return static_cast<int>(BinaryOperator::LessEqualThan);
    case Kind::RAngle: return static_cast<int>(BinaryOperator::GreaterThan);
    case Kind::GtEq: return static_cast<int>(BinaryOperator::GreaterEqualThan);
    case Kind::Plus: return static_cast<int>(BinaryOperator::Addition);
    case Kind::Minus: return static_cast<int>(BinaryOperator::Subtraction);
    case Kind::Star: return static_cast<int>(BinaryOperator::Multiplication);
    case Kind::Slash: return static_cast<int>(BinaryOperator::Division);
    case Kind::Percent: return static_cast<int>(BinaryOperator::Remainder);
    case Kind::Star2: return static_cast<int>(BinaryOperator::Exponential);
    case Kind::ShiftLeft: return static_cast<int>(BinaryOperator::ShiftLeft);
    case Kind::ShiftRight: return static_cast<int>(BinaryOperator::ShiftRight);
    case Kind::ShiftRight3: return static_cast<int>(BinaryOperator::ShiftRightZeroFill);
    case Kind::Pipe: return static_cast<int>(BinaryOperator::BitwiseOR);
    case Kind::Caret: return static_cast<int>(BinaryOperator::BitwiseXOR);
    case Kind::Amp: return static_cast<int>(BinaryOperator::BitwiseAnd);
    // The table knows nothing of context, so where the grammar forbids "in", as in the head of a
    // for statement, the caller has to decide that itself.
    case Kind::In: return static_cast<int>(BinaryOperator::In);
    case Kind::Instanceof: return static_cast<int>(BinaryOperator::Instanceof);
    default: return -1;
  }
}

constexpr std::array<uint8_t, 256> kBinaryOperators = operator_table<binary_operator_of>();

constexpr int assignment_operator_of(Kind kind) {
  switch (kind) {
    case Kind::Eq: return static_cast<int>(AssignmentOperator::Assign);
    case Kind::PlusEq: return static_cast<int>(AssignmentOperator::Addition);
    case Kind::MinusEq: return static_cast<int>(AssignmentOperator::Subtraction);
    case Kind::StarEq: return static_cast<int>(AssignmentOperator::Multiplication);
    case Kind::SlashEq: return static_cast<int>(AssignmentOperator::Division);
    case Kind::PercentEq: return static_cast<int>(AssignmentOperator::Remainder);
    case Kind::Star2Eq: return static_cast<int>(AssignmentOperator::Exponential);
    case Kind::ShiftLeftEq: return static_cast<int>(AssignmentOperator::ShiftLeft);
    case Kind::ShiftRightEq: return static_cast<int>(AssignmentOperator::ShiftRight);
    case Kind::ShiftRight3Eq: return static_cast<int>(AssignmentOperator::ShiftRightZeroFill);
    case Kind::PipeEq: return static_cast<int>(AssignmentOperator::BitwiseOR);
    case Kind::CaretEq: return static_cast<int>(AssignmentOperator::BitwiseXOR);
    case Kind::AmpEq: return static_cast<int>(AssignmentOperator::BitwiseAnd);
    case Kind::Pipe2Eq: return static_cast<int>(AssignmentOperator::LogicalOr);
    case Kind::Amp2Eq: return static_cast<int>(AssignmentOperator::LogicalAnd);
    case Kind::Question2Eq: return static_cast<int>(AssignmentOperator::LogicalNullish);
    default: return -1;
  }
}

constexpr std::array<uint8_t, 256> kAssignmentOperators = operator_table<assignment_operator_of>();

}  // namespace

// Readers must compare an entry with kNotAnOperator before casting it to the operator type.
const std::array<uint8_t, 256> kBinaryOperatorByKind = kBinaryOperators;
const std::array<uint8_t, 256> kAssignmentOperatorByKind = kAssignmentOperators;

// Plus and Minus also have binary entries, so the token alone does not settle the operator; the
// caller picks the map by the token's position.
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

// The result is the same for ++x and x++; whether the operator is a prefix has to be recorded
// elsewhere.
UpdateOperator map_update_operator(Kind kind) {
  switch (kind) {
    case Kind::Plus2: return UpdateOperator::Increment;
    case Kind::Minus2: return UpdateOperator::Decrement;
    default: unreachable_operator("Update Operator", kind);
  }
}

// Accepts just the three short-circuit tokens; their assignment forms, such as Pipe2Eq, are found
// in the assignment table.
LogicalOperator map_logical_operator(Kind kind) {
  switch (kind) {
    case Kind::Pipe2: return LogicalOperator::Or;
    case Kind::Amp2: return LogicalOperator::And;
    case Kind::Question2: return LogicalOperator::Coalesce;
    default: unreachable_operator("Logical Operator", kind);
  }
}

}  // namespace jyr_syntax
