// JSON.parse's text phase (ECMAScript 25.5.1 with the JSON grammar of ECMA-404).
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/json_parser.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "json/parse.h"
#include "json/string_scan.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/builtin_support.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::json_parser {

size_t utf16_position(std::string_view input, size_t index) {
  size_t units = 0;
  for (size_t i = 0; i < index && i < input.size(); ++i) {
    const auto b = static_cast<uint8_t>(input[i]);
    if (b >= 0x80 && b <= 0xBF) continue;  // continuation byte
    units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number of the digits d0 d1 ... in the lanes of `v` (each lane 0..9, d0 in the lowest byte
// and the most significant), lanes of 0 standing for leading zeros. Pairs of digits go into bytes
// 0, 2, 4, 6; then those pairs into two four-digit halves and the halves into one number (each
// step multiplies lanes by their place value).
inline uint64_t lanes_value(uint64_t v) {
  v = v * 10 + (v >> 8);
  const uint64_t mask = 0x000000FF000000FFu;
  return ((v & mask) * (100 + (1000000ull << 32)) + ((v >> 16) & mask) * (1 + (10000ull << 32))) >> 32;
}

// How many of the eight bytes of `w` (in text order: lowest byte first) are ASCII digits before
// the first byte that is not one (8 when all are).
inline unsigned leading_digit_lanes(uint64_t w) {
  // A digit byte is 0x30..0x39: its high nibble is 3, and adding 6 keeps it 3. The addition may
  // carry into the lane above a byte of 0xFA or more, but only lanes above the first non-digit
  // byte can be touched, so the lowest flagged lane is exact.
  const uint64_t high = 0xF0F0F0F0F0F0F0F0u;
  const uint64_t threes = 0x3030303030303030u;
  const uint64_t off = ((w & high) ^ threes) | (((w + 0x0606060606060606u) & high) ^ threes);
  // Each lane's high bit set when the lane is not zero, without carries between lanes.
  const uint64_t flagged = (((off & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | off) & 0x8080808080808080u;
  return flagged == 0 ? 8 : static_cast<unsigned>(std::countr_zero(flagged)) / 8;
}

// Gathers the run of digits at text[i, end): the first 19 into `mantissa` (which stays below
// 10^19), all of them counted in `digits`; `i` ends past the run.
inline __attribute__((always_inline)) void gather_digits(const char* text, size_t end, size_t& i, uint64_t& mantissa,
                                                         size_t& digits) {
  static constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  if constexpr (std::endian::native == std::endian::little) {
    // A word at a time while the gathered integer stays below 10^19: its leading digits (all
    // eight, or the end of the run) in one step.
    while (digits <= 11 && end - i >= 8) {
      uint64_t w;
      std::memcpy(&w, text + i, 8);
      const unsigned n = leading_digit_lanes(w);
      if (n == 0) return;
      // The n digits moved to the top lanes: the lanes below them read as leading zeros.
      const uint64_t lanes = (w - 0x3030303030303030u) << (8 * (8 - n));
      mantissa = mantissa * kPow10[n] + lanes_value(lanes);
      digits += n;
      i += n;
      if (n < 8) return;
    }
  }
  for (; i < end && digits < 19; ++i, ++digits) {
    const auto d = static_cast<unsigned char>(text[i] - '0');
    if (d > 9) return;
    mantissa = mantissa * 10 + d;
  }
  for (; i < end && is_digit(text[i]); ++i) ++digits;
}
constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The escapes of one letter after a backslash, by that letter: the byte each stands for (0 for
// the letters that start no short escape, 'u' among them).
struct ShortEscapes {
  char byte[256] = {};
  constexpr ShortEscapes() {
    const char pairs[][2] = {{'"', '"'}, {'\\', '\\'}, {'/', '/'}, {'b', 0x08}, {'f', 0x0C}, {'n', 0x0A}, {'r', 0x0D}, {'t', 0x09}};
    for (const auto& p : pairs) byte[static_cast<uint8_t>(p[0])] = p[1];
  }
};
constexpr ShortEscapes kShortEscapes;

// The value of each hex digit by its byte, -1 for the other bytes.
struct HexDigits {
  int8_t value[256] = {};
  constexpr HexDigits() {
    for (int c = 0; c < 256; ++c) value[c] = static_cast<int8_t>(hex_value(static_cast<char>(c)));
  }
};
constexpr HexDigits kHexDigits;

// The code unit of the four hex digits at `p`, or -1 when one of them is no hex digit.
inline int32_t four_hex_digits(const char* p) {
  const int32_t a = kHexDigits.value[static_cast<uint8_t>(p[0])];
  const int32_t b = kHexDigits.value[static_cast<uint8_t>(p[1])];
  const int32_t c = kHexDigits.value[static_cast<uint8_t>(p[2])];
  const int32_t d = kHexDigits.value[static_cast<uint8_t>(p[3])];
  if ((a | b | c | d) < 0) return -1;
  return (a << 12) | (b << 8) | (c << 4) | d;
}

// A string literal: a range of the input (no escapes) or, when `decoded`, of the text decoded
// into the parse's scratch buffer (WTF-8), good until the next literal. `surrogate_lead` says whether
// the range holds a 0xED byte, which may start an encoded surrogate.
struct Literal {
  std::string_view range;
  bool decoded = false;
  bool surrogate_lead = false;
};

// Whether WTF-8 bytes hold an encoded surrogate (lead byte 0xED, second byte 0xA0 or above).
bool has_surrogate(std::string_view bytes) {
  for (size_t i = bytes.find('\xED'); i != std::string_view::npos && i + 1 < bytes.size();
       i = bytes.find('\xED', i + 1)) {
    if (static_cast<uint8_t>(bytes[i + 1]) >= 0xA0) return true;
  }
  return false;
}

class TextPhase {
 public:
  TextPhase(Agent& agent, std::string_view input) : agent_(agent), heap_(agent.heap()), in_(input) {}

  JsResult<Value> run();

 private:
  // An open non-empty container: an array collects its elements on values_ from `start`, an
  // object its members on members_ from `start` with the key of the member being parsed. The
  // object is made when it closes, in one step with all its members (a repeated name keeps its
  // first place and its last value); when it is made is not observable.
  struct Frame {
    bool is_array;
    size_t start;
    std::optional<PropertyKey> key;
  };

  Agent& agent_;
  Heap& heap_;
  std::string_view in_;
  size_t pos_ = 0;
  std::vector<Frame> frames_;
  std::vector<Value> values_;
  std::vector<ordinary::Entry> members_;
  // Like records (the same names in the same order) take the shape of the first one made: the
  // last key list and shape seen for each of a few slots chosen by the member count and first
  // name. Shapes stay where they are while the parse runs (it never collects).
  struct ShapeMemo {
    std::vector<uint64_t> keys;
    ObjectShape shape;
  };
  static constexpr size_t kShapeMemos = 8;
  ShapeMemo shape_memos_[kShapeMemos];
  std::vector<Value> member_values_;
  // The names of the last objects at the first few depths, by member index, as their literal
  // text (quotes included; only escape-free names) and their keys: the next object at a depth
  // usually has the same names in the same order, and a name whose text matches the remembered
  // one at its place is taken without scanning or looking it up. Bounded in depth, members and
  // name length, so the memo stays small whatever the text.
  struct NameGuess {
    std::string text;
    PropertyKey key = PropertyKey::from_raw(String::empty().value().raw());
  };
  static constexpr size_t kGuessDepths = 8;
  static constexpr size_t kGuessMembers = 64;
  static constexpr size_t kGuessLength = 64;
  std::vector<NameGuess> name_guesses_[kGuessDepths];
  // The heap numbers made by this parse, by a hash of their bits (one per slot, the last one):
  // a repeated value in a text (a constant, a common coordinate) takes one record.
  struct NumberMemo {
    uint64_t bits = 0;
    Value value;
  };
  static constexpr unsigned kNumberMemoBits = 6;
  NumberMemo number_memos_[size_t{1} << kNumberMemoBits];
  // The decoded text of the last literal with escapes, at its start; its size is its room (the
  // decoder stores whole words, up to kScratchSlack bytes past the text).
  std::string scratch_;
  static constexpr size_t kScratchSlack = 16;

  bool at_end() const { return pos_ >= in_.size(); }
  char peek() const { return in_[pos_]; }
  void skip_space() {
    while (pos_ < in_.size() && is_space(in_[pos_])) ++pos_;
  }

  JsError syntax_error(std::string message) { return agent_.throw_exception(ErrorKind::SyntaxError, std::move(message)); }
  std::string at_position(size_t index) const { return std::to_string(utf16_position(in_, index)); }
  JsError end_error() { return agent_.create_exception_with_static_message(ErrorKind::SyntaxError, "Unexpected end of JSON input"); }
  JsError unexpected_token_error();
  JsError bad_escape_error() {
    if (at_end()) return end_error();
    return syntax_error("Bad escaped character in JSON at position " + at_position(pos_));
  }

  // Growth of the parser's own buffers asks the allocation check first.
  template <typename V>
  JsResult<void> room_for_one(V& v) {
    return structured_data::reserve_one(agent_, v);
  }

  JsResult<Literal> parse_string_literal();
  // Room in scratch_ for kScratchSlack bytes past `used`, under the allocation check.
  JsResult<void> scratch_room(size_t used);
  JsResult<Value> string_from_literal(const Literal& lit);
  // The name of member `index` of an object at nesting `depth` and its colon.
  JsResult<PropertyKey> parse_member_name(size_t depth, size_t index);
  JsResult<Value> parse_number();
  JsResult<void> expect_word(std::string_view word);
  JsResult<Value> new_object(size_t start);
  // Room in member_values_ for `n` values, under the allocation check.
  JsResult<void> room_for_values(size_t n);
};

JsError TextPhase::unexpected_token_error() {
  if (at_end()) return end_error();
  const auto b = static_cast<uint8_t>(peek());
  size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b < 0xC0 ? 1 : 2;
  if (pos_ + n > in_.size()) n = in_.size() - pos_;
  Wtf8Buf ch = Wtf8Buf::from_bytes_lossy(in_.substr(pos_, n));
  return syntax_error("Unexpected token '" + ch.into_string_lossy() + "' in JSON at position " + at_position(pos_));
}

JsResult<Literal> TextPhase::parse_string_literal() {
  // At the opening quote.
  ++pos_;
  const size_t start = pos_;
  const char* const text = in_.data();
  const size_t end = in_.size();
  bool surrogate_lead = false;
  // 1. Scan plain bytes, eight at a time: the literal is the range between the quotes when it
  // has no escape.
  while (true) {
    pos_ += zwidget_json::first_stop(text + pos_, end - pos_, true);
    if (at_end()) return zw::Err(end_error());
    const char c = peek();
    if (c == '"') {
      Literal lit{in_.substr(start, pos_ - start), false, surrogate_lead};
      ++pos_;
      return lit;
    }
    if (c == '\\') break;
    if (static_cast<uint8_t>(c) < 0x20) {
      return zw::Err(syntax_error("Bad control character in string literal in JSON at position " + at_position(pos_)));
    }
    surrogate_lead = true;  // 0xED
    ++pos_;
  }
  // 2. Escapes: decode into the scratch buffer, which a literal never outgrows (no escape is
  // shorter than its text). A trail surrogate, escaped or
  // encoded, right after a lead surrogate joins it into one character.
  size_t out = pos_ - start;
  if (auto ok = scratch_room(out); !ok) return zw::Err(ok.error());
  char* buf = scratch_.data();
  std::memcpy(buf, text + start, out);
  auto ends_with_lead = [&] {
    return out >= 3 && static_cast<uint8_t>(buf[out - 3]) == 0xED && (static_cast<uint8_t>(buf[out - 2]) & 0xF0) == 0xA0;
  };
  auto join_with_lead = [&](uint32_t trail) {
    const uint32_t lead = 0xD800u | ((static_cast<uint32_t>(buf[out - 2]) & 0x1F) << 6) | (static_cast<uint32_t>(buf[out - 1]) & 0x3F);
    out -= 3;
    out += wtf8::encode(wtf8::join_surrogates(lead, trail), reinterpret_cast<uint8_t*>(buf + out));
  };
  // The text is taken a block at a time: the stop bytes of the block are found at once, then the
  // plain stretches between them are copied (whole blocks stored where the text has room) and
  // each stop byte handled. The loop keeps the position and the room in locals (stores into the
  // buffer may alias any member) and hands the position back to pos_ before anything reads it.
  size_t pos = pos_;
  size_t room = scratch_.size();
  while (true) {
    // A span writes at most its own length plus a block's overhang.
    if (out + 2 * kScratchSlack > room) {
      if (auto ok = scratch_room(out + kScratchSlack); !ok) return zw::Err(ok.error());
      buf = scratch_.data();
      room = scratch_.size();
    }
    // 2.a. The span from pos (a block, or the rest of the text) and its stop bytes.
    if (pos >= end) {
      pos_ = pos;
      return zw::Err(end_error());
    }
    auto [span, stops] = zwidget_json::stop_span(text, end, pos, true);
    // 2.b. Each stop in order: the closing quote, an encoded surrogate, an escape or a control
    // byte. `done` counts the bytes of the span read (past its end after an escape that
    // crosses it).
    size_t done = 0;
    for (size_t t; (t = zwidget_json::next_stop(stops, done)) != zwidget_json::kNoStop;) {
      out += zwidget_json::copy_plain_range(text, end, pos + done, pos + t, buf + out);
      const size_t at = pos + t;
      const auto c = static_cast<uint8_t>(text[at]);
      if (c == '"') {
        pos_ = at + 1;
        return Literal{std::string_view(buf, out), true};
      }
      if (c == 0xED) {
        if (end - at >= 3 && static_cast<uint8_t>(text[at + 1]) >= 0xB0 && ends_with_lead()) {
          join_with_lead(0xD800u | ((static_cast<uint32_t>(text[at + 1]) & 0x1F) << 6) | (static_cast<uint32_t>(text[at + 2]) & 0x3F));
          done = t + 3;
        } else {
          buf[out++] = static_cast<char>(c);
          done = t + 1;
        }
        continue;
      }
      if (c != '\\') {
        pos_ = at;
        return zw::Err(syntax_error("Bad control character in string literal in JSON at position " + at_position(pos_)));
      }
      // The short escapes by table, a \u escape whose four digits are all there and all hex in
      // one step.
      const auto e = at + 1 < end ? static_cast<uint8_t>(text[at + 1]) : 0;
      if (const char decoded = kShortEscapes.byte[e]) {
        buf[out++] = decoded;
        done = t + 2;
        continue;
      }
      const int32_t unit = e == 'u' && end - at >= 6 ? four_hex_digits(text + at + 2) : -1;
      if (unit < 0) {
        // 2.c. A bad or cut escape: its error, at the place the step-by-step reading stops.
        pos_ = at + 1;
        if (at_end()) return zw::Err(end_error());
        if (peek() == 'u') {
          for (int k = 0; k < 4; ++k) {
            ++pos_;
            if (at_end()) return zw::Err(end_error());
            if (hex_value(peek()) < 0) break;
          }
        }
        return zw::Err(bad_escape_error());
      }
      const auto cp = static_cast<CodePoint>(unit);
      if (cp < 0x80) {
        buf[out++] = static_cast<char>(cp);
      } else if (wtf8::is_trail_surrogate(cp) && ends_with_lead()) {
        join_with_lead(cp);
      } else {
        out += wtf8::encode(cp, reinterpret_cast<uint8_t*>(buf + out));
      }
      done = t + 6;
    }
    // 2.d. The plain rest of the span.
    if (done < span) {
      out += zwidget_json::copy_plain_range(text, end, pos + done, pos + span, buf + out);
      done = span;
    }
    pos += done;
  }
}

JsResult<void> TextPhase::scratch_room(size_t used) {
  if (used + kScratchSlack <= scratch_.size()) return zw::Ok();
  const size_t size = std::max<size_t>({used + kScratchSlack, 2 * scratch_.size(), 64});
  if (auto ok = agent_.check_allocation(size - scratch_.size()); !ok) return ok;
  heap_.grow([&] { scratch_.resize(size); });
  return zw::Ok();
}

JsResult<Value> TextPhase::string_from_literal(const Literal& lit) {
  if (!lit.decoded) {
    if (!lit.surrogate_lead || !has_surrogate(lit.range)) return String::from_str(heap_, lit.range).value();
    Wtf8Buf copy;
    copy.push_wtf8(lit.range);
    return String::from_wtf8_buf(heap_, std::move(copy)).value();
  }
  // A text equal to an existing string is not copied at all.
  return String::from_str(heap_, lit.range).value();
}

JsResult<PropertyKey> TextPhase::parse_member_name(size_t depth, size_t index) {
  // 1. A double quote starts the name.
  if (at_end() || peek() != '"') return zw::Err(unexpected_token_error());
  // 2. The name's key: the one remembered at this place when the text has its literal here (the
  // remembered literal holds no escape, so the text's literal ends where it does); else the
  // literal's, integer texts giving integer keys.
  std::vector<NameGuess>* guesses = depth < kGuessDepths && index < kGuessMembers ? &name_guesses_[depth] : nullptr;
  std::optional<PropertyKey> key;
  if (guesses && index < guesses->size()) {
    const NameGuess& g = (*guesses)[index];
    if (!g.text.empty() && in_.size() - pos_ >= g.text.size() &&
        std::memcmp(in_.data() + pos_, g.text.data(), g.text.size()) == 0) {
      pos_ += g.text.size();
      key = g.key;
    }
  }
  if (!key) {
    const size_t start = pos_;
    auto lit = parse_string_literal();
    if (!lit) return zw::Err(lit.error());
    if (!lit->decoded && (!lit->surrogate_lead || !has_surrogate(lit->range))) {
      key = PropertyKey::from_str(heap_, lit->range);
      // An escape-free name is remembered for the next object at this depth.
      if (guesses && pos_ - start <= kGuessLength && index <= guesses->size()) {
        heap_.grow([&] {
          if (index == guesses->size()) guesses->emplace_back();
          (*guesses)[index].text.assign(in_.data() + start, pos_ - start);
        });
        (*guesses)[index].key = *key;
      }
    } else {
      auto s = string_from_literal(*lit);
      if (!s) return zw::Err(s.error());
      key = *type_conversion::to_property_key_value(heap_, *s);
    }
  }
  // 3. The colon.
  skip_space();
  if (at_end() || peek() != ':') return zw::Err(unexpected_token_error());
  ++pos_;
  return *key;
}

JsResult<Value> TextPhase::parse_number() {
  const size_t start = pos_;
  const char* const text = in_.data();
  const size_t end = in_.size();
  size_t i = pos_;
  bool negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
  }
  // 1. The integer part: 0, or 1-9 followed by digits. The digits of the integer and fraction
  // parts are gathered as one integer while it stays exact.
  uint64_t mantissa = 0;
  size_t digits = 0;
  if (i >= end || !is_digit(text[i])) {
    pos_ = i;
    return zw::Err(unexpected_token_error());
  }
  if (text[i] == '0') {
    ++i;
  } else {
    gather_digits(text, end, i, mantissa, digits);
  }
  // 2. The fraction and the exponent.
  int64_t scale = 0;
  if (i < end && text[i] == '.') {
    ++i;
    if (i >= end || !is_digit(text[i])) {
      pos_ = i;
      return zw::Err(unexpected_token_error());
    }
    const size_t first = digits;
    gather_digits(text, end, i, mantissa, digits);
    scale = -static_cast<int64_t>(digits - first);
  }
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    if (i >= end || !is_digit(text[i])) {
      pos_ = i;
      return zw::Err(unexpected_token_error());
    }
    int64_t exponent = 0;
    while (i < end && is_digit(text[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    scale += exponent_negative ? -exponent : exponent;
  }
  pos_ = i;
  // 3. An integer of at most 15 digits (other than -0) is its Integer at once.
  if (scale == 0 && digits <= 15 && i - start == digits + (negative ? 1 : 0) && !(negative && mantissa == 0)) {
    const auto n = static_cast<int64_t>(mantissa);
    return Value::integer(negative ? -n : n);
  }
  // 4. At most 15 digits and a power of ten up to 1e22 convert in one rounded operation;
  // everything else correctly rounded by the general conversion (huge magnitudes give
  // +-Infinity, tiny ones +-0).
  double x;
  if (auto exact = zwidget_json::exact_decimal(mantissa, digits, scale)) {
    x = negative ? -*exact : *exact;
  } else {
    x = zwidget_json::parse_double(in_.substr(start, pos_ - start));
  }
  // 5. The Number (-0 stays -0): an inline form, else a heap number, shared with an equal one
  // made earlier in this parse (heap numbers are immutable and the parse never collects, so a
  // record made here stays valid to the end of it).
  if (auto v = Value::try_from_f64(x)) return *v;
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  NumberMemo& memo = number_memos_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kNumberMemoBits)];
  if (memo.value.is_some() && memo.bits == bits) return memo.value;
  const Value v = Number::from_f64(heap_, x).value();
  memo = NumberMemo{bits, v};
  return v;
}

JsResult<void> TextPhase::expect_word(std::string_view word) {
  for (char w : word) {
    if (at_end() || peek() != w) return zw::Err(unexpected_token_error());
    ++pos_;
  }
  return zw::Ok();
}

JsResult<Value> TextPhase::new_object(size_t start) {
  // OrdinaryObjectCreate(%Object.prototype%) with the members from `start`, which then go.
  const std::span<const ordinary::Entry> members(members_.data() + start, members_.size() - start);
  const size_t n = members.size();
  ShapeMemo& memo = shape_memos_[n == 0 ? 0 : (n + members[0].key.raw()) % kShapeMemos];
  // 1. The names of a record seen before: its shape, and the values in order.
  bool same = n != 0 && memo.keys.size() == n;
  for (size_t i = 0; same && i < n; ++i) same = memo.keys[i] == members[i].key.raw();
  if (same) {
    if (auto ok = room_for_values(n); !ok) return zw::Err(ok.error());
    member_values_.clear();
    for (const ordinary::Entry& e : members) member_values_.push_back(e.value);
    auto o = heap_.try_create_object(memo.shape, member_values_);
    if (!o) return zw::Err(agent_.throw_allocation_exception(o.error()));
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(start), members_.end());
    return Value::heap(ValueTag::Object, o->id());
  }
  // 2. Otherwise the names walk the shape tree from the prototype's root.
  // The walk makes a shape for every new name (its record, key words, transition and index
  // entries: over a kilobyte a name for long records) in one step without a poll: a record of
  // many names is measured against the heap limit first, at a low estimate of that.
  constexpr uint64_t kShapeBytesPerName = 512;
  if (n > Agent::kPollInterval) {
    if (auto ok = agent_.check_heap_limit(uint64_t{n} * kShapeBytesPerName); !ok) return zw::Err(ok.error());
  }
  const Object proto = intrinsic_default_proto(agent_, ProtoIntrinsics::Object);
  auto o = ordinary::create_object(heap_, OrdinaryObject::from_id(proto.id()), members);
  if (!o) return zw::Err(agent_.throw_allocation_exception(o.error()));
  // A unit of work for every name, so a record of many names polls at once and the heap limit
  // sees what the walk grew.
  if (auto t = agent_.charge(static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX))); !t) return zw::Err(t.error());
  // 3. A shared shape that holds exactly these names (no name repeated) serves the next record
  // with them.
  const ObjectShape shape = heap_.object(*o).shape_handle();
  if (n != 0 && heap_.object(*o).shape == shape.id() && heap_.shape(shape).len == n && !shape::is_unique(heap_, shape)) {
    if (auto ok = agent_.check_allocation(n * sizeof(uint64_t)); !ok) return zw::Err(ok.error());
    heap_.grow([&] {
      memo.keys.clear();
      for (const ordinary::Entry& e : members) memo.keys.push_back(e.key.raw());
    });
    memo.shape = shape;
  }
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(start), members_.end());
  return Value::heap(ValueTag::Object, o->id());
}

JsResult<void> TextPhase::room_for_values(size_t n) {
  if (member_values_.capacity() >= n) return zw::Ok();
  if (auto ok = agent_.check_allocation(n * sizeof(Value)); !ok) return ok;
  heap_.grow([&] { member_values_.reserve(n); });
  return zw::Ok();
}

JsResult<Value> TextPhase::run() {
  while (true) {
    // 1. A value starts here.
    skip_space();
    if (at_end()) return zw::Err(end_error());
    Value value;
    switch (peek()) {
      case '"': {
        auto lit = parse_string_literal();
        if (!lit) return zw::Err(lit.error());
        auto s = string_from_literal(*lit);
        if (!s) return zw::Err(s.error());
        value = *s;
        break;
      }
      case 't':
        if (auto ok = expect_word("true"); !ok) return zw::Err(ok.error());
        value = Value::boolean(true);
        break;
      case 'f':
        if (auto ok = expect_word("false"); !ok) return zw::Err(ok.error());
        value = Value::boolean(false);
        break;
      case 'n':
        if (auto ok = expect_word("null"); !ok) return zw::Err(ok.error());
        value = Value::null();
        break;
      case '[': {
        ++pos_;
        skip_space();
        if (!at_end() && peek() == ']') {
          ++pos_;
          auto a = operations_on_objects::create_array_from_list(agent_, {});
          if (!a) return zw::Err(a.error());
          value = Value::heap(ValueTag::Array, a->id());
          break;
        }
        if (frames_.size() >= kMaxOpenContainers) {
          return zw::Err(agent_.create_exception_with_static_message(ErrorKind::RangeError,
                                                                     "JSON text is nested deeper than 5000 levels"));
        }
        if (auto ok = room_for_one(frames_); !ok) return zw::Err(ok.error());
        frames_.push_back(Frame{true, values_.size(), std::nullopt});
        continue;
      }
      case '{': {
        ++pos_;
        skip_space();
        if (!at_end() && peek() == '}') {
          ++pos_;
          auto o = new_object(members_.size());
          if (!o) return zw::Err(o.error());
          value = *o;
          break;
        }
        if (frames_.size() >= kMaxOpenContainers) {
          return zw::Err(agent_.create_exception_with_static_message(ErrorKind::RangeError,
                                                                     "JSON text is nested deeper than 5000 levels"));
        }
        auto key = parse_member_name(frames_.size(), 0);
        if (!key) return zw::Err(key.error());
        if (auto ok = room_for_one(frames_); !ok) return zw::Err(ok.error());
        frames_.push_back(Frame{false, members_.size(), *key});
        continue;
      }
      default:
        if (peek() == '-' || is_digit(peek())) {
          auto n = parse_number();
          if (!n) return zw::Err(n.error());
          value = *n;
          break;
        }
        return zw::Err(unexpected_token_error());
    }
    // 2. A completed value goes to the innermost open container (repeatedly, as containers
    // close). Each completed value ticks the countdown; a poll never collects.
    while (true) {
      if (auto t = agent_.charge(); !t) return zw::Err(t.error());
      if (frames_.empty()) {
        // After the value only whitespace may follow.
        skip_space();
        if (!at_end()) {
          return zw::Err(syntax_error("Unexpected non-whitespace character after JSON at position " + at_position(pos_)));
        }
        return value;
      }
      Frame& f = frames_.back();
      if (!f.is_array) {
        if (auto ok = room_for_one(members_); !ok) return zw::Err(ok.error());
        members_.push_back(ordinary::Entry{*f.key, value});
        skip_space();
        if (at_end()) return zw::Err(end_error());
        if (peek() == ',') {
          ++pos_;
          skip_space();
          auto key = parse_member_name(frames_.size() - 1, members_.size() - frames_.back().start);
          if (!key) return zw::Err(key.error());
          frames_.back().key = *key;
          break;
        }
        if (peek() != '}') return zw::Err(unexpected_token_error());
        ++pos_;
        auto o = new_object(f.start);
        if (!o) return zw::Err(o.error());
        value = *o;
        frames_.pop_back();
        continue;
      }
      if (auto ok = room_for_one(values_); !ok) return zw::Err(ok.error());
      values_.push_back(value);
      skip_space();
      if (at_end()) return zw::Err(end_error());
      if (peek() == ',') {
        ++pos_;
        break;
      }
      if (peek() != ']') return zw::Err(unexpected_token_error());
      ++pos_;
      const size_t start = f.start;
      auto a = operations_on_objects::create_array_from_list(
          agent_, std::span<const Value>(values_.data() + start, values_.size() - start));
      if (!a) return zw::Err(a.error());
      values_.resize(start);
      frames_.pop_back();
      value = Value::heap(ValueTag::Array, a->id());
    }
  }
}

}  // namespace

JsResult<Value> parse_text(Agent& agent, std::string_view input) {
  TextPhase phase(agent, input);
  return phase.run();
}

}  // namespace vemla::json_parser
