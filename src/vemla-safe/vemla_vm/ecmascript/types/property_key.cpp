/*
 * Makes property keys from texts, strings, numbers and raw words, and turns them back into values,
 * indices and display text. A key is one word, and the central rule is that a text spelling a safe
 * integer in canonical decimal becomes an integer key, so "7" and 7 give the same word. The
 * factories taking text ask integer_key_of_text first and fall back to a string key. Reading a key
 * as a kind it does not have ends in an engine fault, not in an error for the script.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

#include <charconv>
#include <cstdio>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/heap/property_key_set.h"

namespace vemla {

// The cases are generated from the kind list, so a kind added there gets its name here; a byte
// outside the list reaches the default.
const char* property_key_kind_name(uint8_t tag) {
  switch (tag) {
#define VEMLA_PROPERTY_KEY_KIND_NAME(name, number) \
  case number: return #name;
    VEMLA_PROPERTY_KEY_KINDS(VEMLA_PROPERTY_KEY_KIND_NAME)
#undef VEMLA_PROPERTY_KEY_KIND_NAME
    default: return "unknown key kind";
  }
}

// Accepts only the spelling that the number itself would print: "-12" gives -12, while "-0", "07",
// "+1" and "1.0" give none and remain texts.
std::optional<int64_t> integer_key_of_text(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Zero is handled alone because the first digit must be 1 to 9 below, which is what refuses "-0"
  // and leading zeros.
  if (text == "0") return 0;
  bool negative = text[0] == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  // 2^53 - 1 has 16 digits: a longer text is out of range (and must not overflow the sum).
  if (digits.empty() || digits.size() > 16 || digits[0] < '1' || digits[0] > '9') return std::nullopt;
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  // The length test still lets 16-digit texts past the limit through: "9007199254740992" is one
  // too large and is refused here. The sign is applied afterwards, so the range is symmetric.
  if (n > kMaxSafeInteger) return std::nullopt;
  return negative ? -n : n;
}

// Does no integer test, so the caller must have ruled out an integer text; otherwise "7" would get
// a different word from the integer key 7.
PropertyKey PropertyKey::from_text_string(String s) { return PropertyKey(s.value().raw()); }

PropertyKey PropertyKey::from_str(Heap& heap, std::string_view text) {
  if (auto n = integer_key_of_text(text)) return PropertyKey(Value::integer(*n).raw());
  return from_text_string(String::from_str(heap, text));
}

// The test only views the text and must come before the move.
PropertyKey PropertyKey::from_string(Heap& heap, std::string text) {
  if (auto n = integer_key_of_text(text)) return PropertyKey(Value::integer(*n).raw());
  return from_text_string(String::from_string(heap, std::move(text)));
}

PropertyKey PropertyKey::from_static_str(Heap& heap, std::string_view text) {
  if (auto n = integer_key_of_text(text)) return PropertyKey(Value::integer(*n).raw());
  return from_text_string(String::from_static_str(heap, text));
}

// Only inline strings are tested for an integer text. For a heap string it is a precondition that
// it holds none, checked in debug builds only.
PropertyKey PropertyKey::from(const Heap& heap, String s) {
  if (s.is_small()) {
    SmallString small = s.small();
    if (auto n = integer_key_of_text(small.as_bytes())) return PropertyKey(Value::integer(*n).raw());
    return from_text_string(s);
  }
#ifndef NDEBUG
  VEMLA_CHECK(!integer_key_of_text(heap.string_bytes(s.word())).has_value(),
            "a heap string made a property key holds an integer-key text");
#else
  (void)heap;
#endif
  return from_text_string(s);
}

std::optional<PropertyKey> PropertyKey::try_from(int64_t n) {
  if (n < -kMaxSafeInteger || n > kMaxSafeInteger) return std::nullopt;
  return PropertyKey(Value::integer(n).raw());
}

// Compared unsigned before the cast, since a number above the int64_t range would turn negative
// and seem small.
std::optional<PropertyKey> PropertyKey::try_from_u64(uint64_t n) {
  if (n > static_cast<uint64_t>(kMaxSafeInteger)) return std::nullopt;
  return PropertyKey(Value::integer(static_cast<int64_t>(n)).raw());
}

// Checks the word's kind: each listed kind shares the one return, and any other word falls out of
// the switch into the fault.
PropertyKey PropertyKey::from_raw(uint64_t word) {
  PropertyKey k(word);
  switch (k.kind()) {
#define VEMLA_PROPERTY_KEY_KIND_CASE(name, number) case PropertyKeyKind::name:
    VEMLA_PROPERTY_KEY_KINDS(VEMLA_PROPERTY_KEY_KIND_CASE)
#undef VEMLA_PROPERTY_KEY_KIND_CASE
    return k;
  }
  vemla::engine_fault("a word that is no property key was read as one");
}

String PropertyKey::string() const {
  auto s = String::try_from(Value::from_raw(word_));
  if (!s) vemla::engine_fault("a property key that is no string was read as one");
  return *s;
}

std::optional<uint32_t> PropertyKey::into_u32() const {
  if (!is_integer()) return std::nullopt;
  int64_t n = integer();
  // The largest index is 4294967294, as for ECMAScript arrays; 4294967295 gives none and stays an
  // ordinary integer key.
  if (n < 0 || n > int64_t{UINT32_MAX} - 1) return std::nullopt;
  return static_cast<uint32_t>(n);
}

// An integer key comes back as a number; convert_to_value gives the string that scripts see as a
// key.
Value PropertyKey::to_value() const {
  if (is_private_name()) vemla::engine_fault("a private name was converted to a value");
  return Value::from_raw(word_);
}

Value PropertyKey::convert_to_value(Heap& heap) const {
  if (is_private_name()) vemla::engine_fault("a private name was converted to a value");
  if (!is_integer()) return Value::from_raw(word_);
  // The longest text, "-9007199254740991", has 17 characters, so the conversion cannot run out of
  // room. No terminator is written, hence the length taken from the end pointer.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, integer());
  return String::from_str(heap, std::string_view(buf, static_cast<size_t>(r.ptr - buf))).value();
}

// Integers and inline strings hold their whole content in the word, so they need no root; other
// kinds are refused even if they happen to be rooted elsewhere.
PropertyKey PropertyKey::scope_static() const {
  if (kind() != PropertyKeyKind::Integer && kind() != PropertyKeyKind::SmallString) {
    vemla::engine_fault("PropertyKey required rooting");
  }
  return *this;
}

bool PropertyKey::equals(const Heap& heap, PropertyKey a, PropertyKey b) {
  if (a == b) return true;
  // Puts the integer, if there is one, into a, so one comparison serves both orders. Two strings
  // with different words are answered false without reading their texts.
  if (b.is_integer()) std::swap(a, b);
  if (!a.is_integer() || !b.is_string()) return false;
  // Only texts that are no integer-key text are string keys, but callers may hold a string key
  // made without the rule (a heap string of a computed name): compare the texts.
  Value text = Value::from_raw(b.word_);
  auto n = integer_key_of_text(heap.string_bytes(text));
  // Integer 7 equals a string key "7", but not "07", which has no integer reading.
  return n && *n == a.integer();
}

uint64_t PropertyKey::hash(const Heap& heap) const { return property_key_hash(heap, word_); }

namespace {

void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters;
    // unsigned, they are copied unchanged.
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\v': out += "\\v"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
}

}  // namespace

std::string PropertyKey::display(const Heap& heap) const {
  switch (kind()) {
    case PropertyKeyKind::Integer: return std::to_string(integer());
    case PropertyKeyKind::SmallString:
    case PropertyKeyKind::String: return string().to_string_lossy(heap);
    case PropertyKeyKind::Symbol: {
      auto d = symbols::description(heap, symbol());
      // A symbol without a description prints differently from one with an empty description,
      // which gives Symbol("").
      if (!d) return "Symbol()";
      std::string out = "Symbol(\"";
      append_escaped(out, d->to_string_lossy(heap));
      out += "\")";
      return out;
    }
    case PropertyKeyKind::PrivateName: return "##" + std::to_string(private_number());
  }
  vemla::engine_fault("a word that is no property key was displayed as one");
}

}  // namespace vemla
