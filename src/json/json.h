#pragma once
// Json: the value of every structured exchange of the helper (stream payloads, engine, host and
// renderer messages, SDK bridge calls, DOM operation batches, the widget profile).
//
// A value is one of six kinds: null (the default), boolean, number (a double; there is no separate
// integer kind), string (owned bytes, normally UTF-8), array (an ordered list of values) and object
// (an ordered list of key/value pairs kept in insertion order). An object is not a map: lookups
// scan the pairs from the first and the first equal key wins; `set` never adds a second pair for
// an existing key, but a parsed object keeps every pair it read, duplicates included.
//
// Layout: a Json is 16 bytes. Strings of up to 14 bytes live inside the value; longer strings,
// arrays and objects own one heap block each (array and object blocks are sized exactly by the
// parser), so a batch of DOM operations costs about 16 bytes per scalar. Values are relocatable:
// moving one copies 16 bytes and leaves null behind. Copying, comparing, printing and dropping
// a value never recurse, so a tree of any depth is safe to handle.
//
// Readers check the kind and then read the payload. A payload reader on a value of another kind
// returns the empty payload (false, 0.0, an empty string, no elements, no pairs), so code that
// skipped the check reads nothing rather than garbage.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zwidget_json {

class Member;
class TreeArena;

class Json {
 public:
  enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };

  Json() noexcept { tag_ = kNull; }
  Json(std::nullptr_t) noexcept { tag_ = kNull; }  // NOLINT: implicit by design
  Json(bool b) noexcept {                          // NOLINT
    tag_ = kBool;
    raw_[0] = b ? 1 : 0;
  }
  Json(double x) noexcept {  // NOLINT
    tag_ = kNumber;
    std::memcpy(raw_, &x, sizeof x);
  }
  // Every integer type becomes a Number (exact up to 2^53). Characters are not numbers: a
  // single char must be given as text.
  template <typename T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                 !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
                                 !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                                 !std::is_same_v<T, char32_t>,
                             int> = 0>
  Json(T i) noexcept : Json(static_cast<double>(i)) {}             // NOLINT
  Json(const char* text) : Json(std::string_view(text)) {}         // NOLINT
  Json(std::string_view text);                                     // NOLINT
  Json(const std::string& text) : Json(std::string_view(text)) {}  // NOLINT
  Json(std::span<const uint8_t> bytes) : Json(from(bytes)) {}      // NOLINT
  // Any other pointer is a mistake (it would silently become a Bool).
  Json(const void*) = delete;

  // A String holding a copy of the text or bytes; no parsing, no validation.
  static Json from(std::string_view text) { return Json(text); }
  static Json from(std::span<const uint8_t> bytes);
  // An empty Array or Object with room for `reserve` entries.
  static Json array(size_t reserve = 0);
  static Json object(size_t reserve = 0);

  Json(const Json& other);
  Json(Json&& other) noexcept {
    copy_raw(other);
    other.tag_ = kNull;
  }
  Json& operator=(const Json& other);
  Json& operator=(Json&& other) noexcept {
    if (this != &other) {
      // Take the other value first: `other` may live inside the tree that is being dropped.
      Json taken;
      taken.copy_raw(other);
      other.tag_ = kNull;
      if (tag_ > kSmallString) release();
      copy_raw(taken);
      taken.tag_ = kNull;
    }
    return *this;
  }
  ~Json() {
    if (tag_ > kSmallString) release();
  }

  Kind kind() const { return tag_ == kLongString ? Kind::String : static_cast<Kind>(tag_); }
  bool is_null() const { return tag_ == kNull; }
  bool is_bool() const { return tag_ == kBool; }
  bool is_number() const { return tag_ == kNumber; }
  bool is_string() const { return tag_ == kSmallString || tag_ == kLongString; }
  bool is_array() const { return tag_ == kArray; }
  bool is_object() const { return tag_ == kObject; }

  // Payload readers; see the header comment for other kinds.
  bool as_bool() const { return tag_ == kBool && raw_[0] != 0; }
  double as_number() const {
    double x = 0.0;
    if (tag_ == kNumber) std::memcpy(&x, raw_, sizeof x);
    return x;
  }
  std::string_view as_string() const;
  std::span<const Json> items() const;
  std::span<Json> items();
  std::span<const Member> members() const;
  std::span<Member> members();
  // The number of elements or pairs; 0 for every other kind.
  size_t size() const;

  // The value of the first pair whose key equals `key`, or the shared null when this is not an
  // Object or has no such key. Never fails.
  const Json& index(std::string_view key) const;
  const Json& operator[](std::string_view key) const { return index(key); }
  const Json& operator[](size_t) const = delete;  // catches j[0]; use at()
  // The element at `i`, or the shared null when this is not an Array or `i` is out of range.
  const Json& at(size_t i) const;
  // The same lookup as index(), as a pointer: null when this is not an Object or has no such key.
  const Json* get(std::string_view key) const;
  Json* get(std::string_view key);

  // Makes this an Object (dropping any other content) and sets `key`: an existing pair (first
  // match) keeps its position and gets the new value; otherwise the pair is appended.
  Json& set(std::string_view key, Json value);
  // Makes this an Array (dropping any other content) and appends `value`.
  Json& push(Json value);

  // The compact text of the value: no whitespace, numbers by zwidget_json::number, strings by
  // zwidget_json::quote_to, object pairs in stored order (duplicates included).
  std::string dump() const;
  void dump_to(std::string& out) const;
  // dump() made valid UTF-8: each maximal ill-formed subpart becomes one U+FFFD.
  std::string dump_lossy() const;

  // Structural equality: same kinds, numbers equal as doubles (so -0 equals 0 and NaN equals
  // nothing), strings byte for byte, arrays element by element, objects pair by pair in order.
  friend bool operator==(const Json& a, const Json& b);

  // The process-wide immutable null that index() and at() hand out.
  static const Json& null_value();

 private:
  friend class Member;
  friend class Parser;
  friend struct Tree;

  // Tags in the last byte. Tags above kSmallString own heap memory.
  enum : uint8_t {
    kNull = 0,
    kBool = 1,
    kNumber = 2,
    kSmallString = 3,
    kArray = 4,
    kObject = 5,
    kLongString = 6,
  };
  static constexpr size_t kSmallCapacity = 14;  // raw_[14] holds the small length

  // Containers built by the parser: the values (or key, value, key, value, ... for an object)
  // are relocated into one block of exactly their number, taken from `arena` when it is given;
  // the caller then forgets the cells without dropping them.
  static Json adopt_array(Json* values, size_t count, TreeArena* arena);
  static Json adopt_object(Json* keys_and_values, size_t pairs, TreeArena* arena);
  // A String copied from `text`, its block taken from `arena` when it is given.
  static Json adopt_string(std::string_view text, TreeArena* arena);

  // A String of at most kSmallCapacity bytes from a source that has at least kSmallCapacity
  // readable bytes at `bytes`: one fixed-size copy, whatever the length.
  void init_small_string(const char* bytes, size_t len) noexcept {
    std::memcpy(raw_, bytes, kSmallCapacity);
    raw_[kSmallCapacity] = static_cast<unsigned char>(len);
    tag_ = kSmallString;
  }
  void copy_raw(const Json& other) noexcept {
    std::memcpy(static_cast<void*>(this), &other, sizeof(Json));
  }
  void release() noexcept;
  void* heap() const;
  void set_heap(uint8_t tag, void* block) noexcept;

  alignas(8) unsigned char raw_[15] = {};  // zeroed so that a copy never reads unset bytes
  uint8_t tag_;
};

static_assert(sizeof(Json) == 16, "Json stays one 16-byte cell");

// One key/value pair of an Object. The key is fixed once the pair exists; the value may change.
class Member {
 public:
  Member(std::string_view key, Json value) : key_(key), value(std::move(value)) {}

  std::string_view key() const { return key_.as_string(); }

 private:
  friend class Json;
  friend struct Tree;
  struct Adopt {};
  Member(Adopt, Json&& key, Json&& value) noexcept
      : key_(std::move(key)), value(std::move(value)) {}

  Json key_;  // always a String

 public:
  Json value;
};

static_assert(sizeof(Member) == 32, "Member is two cells");

}  // namespace zwidget_json
