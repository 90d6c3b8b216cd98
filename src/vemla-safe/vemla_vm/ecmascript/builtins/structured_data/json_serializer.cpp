// JSON.stringify ( value [ , replacer [ , space ] ] ) (ECMAScript 25.5.2).
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/json_serializer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "json/shortest.h"
#include "json/string_scan.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/enumeration.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/builtin_support.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::json_serializer {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The longest text of a Number: Number::toString's layouts take at most 32 bytes (an integer at
// most 20).
constexpr size_t kNumberRoom = 32;

// An object or array being written: its place in the rooted list ([object, keys...]), how many
// elements or keys it has, the next one, whether a member was written, and the indent length
// to step back to. A plain object (see plain_keys) also keeps its shape word: while the object
// still has that shape and no collection renumbered the records (`stamp`), member i is read
// straight from slot i.
struct Frame {
  size_t base;
  bool is_array;
  uint64_t count;
  uint64_t next = 0;
  bool wrote = false;
  size_t stepback;
  uint32_t shape_word = 0;  // 0: members are read by [[Get]]
  uint64_t stamp = 0;
};

// Frames this deep or shallower are found by a scan of the stack; deeper ones also go into the
// identity set, so the cycle check costs O(1) per object at any depth without a set operation
// for the shallow data that most texts are.
constexpr size_t kScannedFrames = 16;

// The escapes of single bytes in a quoted string: the length of each byte's escape (0: the byte
// stands as it is; 2: a backslash and a letter; 6: a \u escape, lower-case hexadecimal) and its
// text, padded to a word so that it is stored whole.
struct ByteEscapes {
  uint8_t len[256] = {};
  char text[256][8] = {};
  constexpr ByteEscapes() {
    for (int c = 0; c < 0x20; ++c) {
      len[c] = 6;
      const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      for (int k = 0; k < 6; ++k) text[c][k] = u[k];
    }
    const char shorts[][2] = {{0x08, 'b'}, {0x09, 't'}, {0x0A, 'n'}, {0x0C, 'f'}, {0x0D, 'r'}, {'"', '"'}, {'\\', '\\'}};
    for (const auto& e : shorts) {
      len[static_cast<uint8_t>(e[0])] = 2;
      text[static_cast<uint8_t>(e[0])][0] = '\\';
      text[static_cast<uint8_t>(e[0])][1] = e[1];
    }
  }
};
constexpr ByteEscapes kEscapes;

// The serializer's output bytes: a block from malloc grown with realloc (a large block may move
// by remapping, not copying) and never cleared, as every byte up to the text's end is written
// before it is read. Empty, it still has a place to point at.
class OutputBuffer {
 public:
  OutputBuffer() = default;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { std::free(bytes_); }

  char* data() { return bytes_ != nullptr ? bytes_ : empty_; }
  size_t size() const { return room_; }
  // Grows the room to `room` bytes, keeping those written; a failed allocation is std::bad_alloc
  // (for Heap::grow), the buffer unchanged.
  void grow(size_t room) {
    void* p = std::realloc(bytes_, room);
    if (p == nullptr) throw std::bad_alloc();
    bytes_ = static_cast<char*>(p);
    room_ = room;
  }

 private:
  char* bytes_ = nullptr;
  size_t room_ = 0;
  char empty_[1] = {};
};

class Serializer {
 public:
  Serializer(Agent& agent, GcScope& gc)
      : agent_(agent), heap_(agent.heap()), gc_(gc), roots_(ScopedCollection::scope_values(heap_, {})),
        list_(ScopedCollection::scope_values(heap_, {})) {}

  JsResult<void> set_replacer(Value replacer);
  // A Number object's ToNumber, a String object's ToString (both may run script); any other
  // value as it is.
  JsResult<Value> unwrap_number_or_string(Value v) {
    if (v.tag() != ValueTag::PrimitiveObject) return v;
    const PrimitiveObject p = PrimitiveObject::from_id(v.heap_id());
    if (primitive_object::is_number_object(heap_, p)) {
      auto n = type_conversion::to_number(agent_, v, gc_);
      if (!n) return zw::Err(n.error());
      return n->value();
    }
    if (primitive_object::is_string_object(heap_, p)) {
      auto t = type_conversion::to_string(agent_, v, gc_);
      if (!t) return zw::Err(t.error());
      return t->value();
    }
    return v;
  }
  JsResult<void> set_space(Value space);
  // SerializeJSONProperty of "" on the wrapper, then every nested object and array.
  JsResult<Value> run(Value value);

 private:
  Agent& agent_;
  Heap& heap_;
  GcScope& gc_;
  std::optional<Scoped<>> replacer_fn_;
  bool has_list_ = false;
  ScopedCollection roots_;  // per frame: the object, then its keys (key words)
  ScopedCollection list_;   // the property list (key words)
  std::vector<Frame> frames_;
  std::unordered_set<uint64_t> open_;  // identity set of the objects of frames past kScannedFrames
  uint64_t open_epoch_ = 0;
  // The key "toJSON" and its lookup cache, fetched again after a collection.
  PropertyKey to_json_key_ = PropertyKey::from_raw(String::empty().value().raw());
  PropertyLookupCache to_json_cache_;
  uint64_t to_json_stamp_ = UINT64_MAX;
  // The text written so far is the first len_ bytes of out_, whose size is the room made for
  // writing (pieces are stored into it without a check each).
  OutputBuffer out_;
  size_t len_ = 0;
  // The quoted names of the last plain shape written in each of a few slots (by shape), each name
  // with its colon ("\"name\":"), and where each ends; good while no collection renumbered the
  // shapes (`stamp`). Like records (nested ones too) then write their names by copying.
  struct NameTexts {
    uint32_t shape_word = 0;
    uint64_t stamp = UINT64_MAX;
    std::string text;
    std::vector<uint32_t> ends;
  };
  static constexpr size_t kNameSlots = 4;
  NameTexts names_[kNameSlots];
  std::string gap_;
  std::string indent_;
  bool gap_has_surrogate_ = false;

  // The rooted list's values. Its entry sits at a fixed place in the heap's stack of root
  // collections, so its address changes only when that stack moves (a nested operation pushed
  // collections past its room): the address is looked up again then, and the checked lookup is
  // not paid once per element.
  std::vector<Value>& roots() {
    const HeapRootCollection* stack = heap_.roots().collections.data();
    if (stack != roots_stack_) {
      roots_values_ = &roots_.entry(heap_).values;
      roots_stack_ = stack;
    }
    return *roots_values_;
  }
  const HeapRootCollection* roots_stack_ = nullptr;
  std::vector<Value>* roots_values_ = nullptr;

  // Room for `n` more output bytes: the string cap and the allocation check at every growth.
  JsResult<void> reserve(size_t n) {
    if (n <= out_.size() - len_) return zw::Ok();
    return make_room(n);
  }
  JsResult<void> make_room(size_t n);
  // Stores bytes into room reserved before.
  void put(char c) { out_.data()[len_++] = c; }
  void put(std::string_view s) {
    std::memcpy(out_.data() + len_, s.data(), s.size());
    len_ += s.size();
  }
  JsResult<void> append(std::string_view s) {
    if (auto ok = reserve(s.size()); !ok) return ok;
    put(s);
    return zw::Ok();
  }
  JsResult<void> newline_indent() {
    if (auto ok = reserve(1 + indent_.size()); !ok) return ok;
    put('\n');
    put(indent_);
    return zw::Ok();
  }
  // Growing the list's own vector never moves the stack of collections that holds it.
  JsResult<void> push_root(Value v) {
    std::vector<Value>& list = roots();
    if (auto ok = structured_data::reserve_one(agent_, list); !ok) return ok;
    list.push_back(v);
    return zw::Ok();
  }

  // Where a key is read from: an array index, a slot of the rooted list, an entry of the
  // property list, or the wrapper's empty key. Read again after anything that may collect.
  struct KeyRef {
    enum class From : uint8_t { Index, Root, List, Empty } from;
    uint64_t at;
  };
  PropertyKey key_of(KeyRef k) {
    switch (k.from) {
      case KeyRef::From::Index: return *PropertyKey::try_from(static_cast<int64_t>(k.at));
      case KeyRef::From::Root: return PropertyKey::from_raw(roots()[k.at].raw());
      case KeyRef::From::List: return PropertyKey::from_raw(list_.entry(heap_).values[k.at].raw());
      case KeyRef::From::Empty: break;
    }
    return PropertyKey::from_raw(String::empty().value().raw());
  }
  JsResult<std::optional<Value>> prepare(size_t holder_slot, KeyRef key);
  JsResult<std::optional<Value>> prepare_value(size_t holder_slot, KeyRef key, Value got);
  std::optional<bool> lacks_to_json(Value object);
  std::optional<std::span<const Value>> plain_keys(OrdinaryObject o);
  std::optional<Value> plain_member(const Frame& f, uint64_t i, Value& key);
  JsResult<void> write(Value value);
  JsResult<void> write_number(Value number);
  void put_number(Value number);
  JsResult<void> write_primitive_elements(Frame& f, Value& stopped_at);
  JsResult<void> quote(Value string);
  JsResult<void> write_key(PropertyKey key);
  JsResult<bool> write_plain_name(const Frame& f, uint64_t i);
  JsResult<void> write_integer(int64_t n, bool quoted);
  JsResult<void> open(Object o);
  JsResult<void> step();
  bool is_open(Value o);
};

// Whether an object has no callable toJSON, when that is known without running script: an
// ordinary object (or an Array's %Array.prototype%) through the lookup cache of "toJSON", other
// arrays through the try form of [[Get]]. None when a getter, a proxy or another kind on the
// chain must answer.
std::optional<bool> Serializer::lacks_to_json(Value object) {
  if (to_json_stamp_ != heap_.gc_count()) {
    to_json_key_ = PropertyKey::from_static_str(heap_, "toJSON");
    to_json_cache_ = PropertyLookupCache::get_or_create(heap_, to_json_key_);
    to_json_stamp_ = heap_.gc_count();
  }
  const PropertyKey key = to_json_key_;
  // The ordinary object the read starts at: the object itself, or for an Array without a backing
  // object (no own "toJSON") %Array.prototype%, whose named properties are its backing object's.
  OrdinaryObject start;
  if (object.tag() == ValueTag::Object) {
    start = OrdinaryObject::from_id(object.heap_id());
  } else if (object.tag() == ValueTag::Array && array::backing_object(heap_, Array::from_id(object.heap_id())).id() == 0) {
    start = array::backing_object(heap_, current_intrinsics(agent_).array_prototype());
  }
  if (start.id() != 0) {
    const ordinary::GetResult r = ordinary::get(heap_, start, key, to_json_cache_);
    if (!r.getter && !r.next) return !r.value.is_function();
    if (object.tag() == ValueTag::Object) return std::nullopt;
  }
  if (object.tag() == ValueTag::Array) {
    auto r = try_get(agent_, Object::from_value(object), key, object);
    if (!r) return std::nullopt;
    if (r->kind == TryGetResult::Kind::Unset) return true;
    if (r->kind == TryGetResult::Kind::Value) return !r->value.is_function();
  }
  return std::nullopt;
}

// The keys of an object whose properties are all plain: a tree shape (shared, never changed in
// place) of string keys (no integer keys, symbols or private names) and no attributes, so every
// property is a writable, enumerable, configurable data property. Its enumerable own string keys
// are then the shape's keys in order, and slot i holds the value of key i while the object keeps
// the shape. The span points into the heap: it is good until the next allocation.
std::optional<std::span<const Value>> Serializer::plain_keys(OrdinaryObject o) {
  if (heap_.has_attributes(o)) return std::nullopt;
  const ObjectShape s = heap_.object(o).shape_handle();
  if (shape::is_unique(heap_, s)) return std::nullopt;
  const ObjectShapeRecord& r = heap_.shape(s);
  if (r.len == 0) return std::span<const Value>();
  const Value* last = heap_.key_store().size_class_of_checked(r.keys_cap).find_slot(r.keys, r.len - 1);
  if (last == nullptr) return std::nullopt;
  std::span<const Value> keys(last - (r.len - 1), r.len);
  for (Value k : keys) {
    if (!PropertyKey::from_raw(k.raw()).is_string()) return std::nullopt;
  }
  return keys;
}

// Member i of a plain object's frame straight from its slot, or none when the object changed
// shape or gained attributes (a toJSON or the replacer may have changed it) or a collection ran:
// then [[Get]] reads it. Its key word comes with it from the same read of the rooted list.
std::optional<Value> Serializer::plain_member(const Frame& f, uint64_t i, Value& key) {
  if (f.shape_word == 0 || f.stamp != heap_.gc_count()) return std::nullopt;
  const std::vector<Value>& list = roots();
  const OrdinaryObject o = OrdinaryObject::from_id(list[f.base].heap_id());
  if (heap_.object(o).shape != f.shape_word || heap_.has_attributes(o)) return std::nullopt;
  const Value v = heap_.object_values(o)[i];
  if (!v.is_some()) return std::nullopt;
  key = list[f.base + 1 + i];
  return v;
}

// Whether the lead byte 0xED at `i` starts an encoded surrogate (second byte 0xA0 or above),
// which is written as an escape; U+D000..U+D7FF also start with 0xED and are written as they are.
bool surrogate_at(std::string_view bytes, size_t i) {
  return i + 2 < bytes.size() && static_cast<uint8_t>(bytes[i + 1]) >= 0xA0;
}

// The escaped bytes of `bytes` from `i` on, written at `p` with sixteen bytes of slack past the
// escaped text; answers the end of the text. Control characters, the quote, the backslash and
// lone surrogates are escaped (lower-case hexadecimal). The text is taken a block at a time: the
// stop bytes of the block are found at once, then the plain stretches between them are copied
// (whole blocks stored where the text has room) and each stop byte written as its escape.
char* write_escaped(std::string_view bytes, size_t i, char* p) {
  const char* const s = bytes.data();
  const size_t n = bytes.size();
  while (i < n) {
    // 1. The span from i (a block, or the rest of the text) and its stop bytes.
    auto [span, stops] = zwidget_json::stop_span(s, n, i, true);
    // 2. Each stop in order: the plain bytes before it, then its escape. `done` counts the
    // bytes of the span written (past its end after a surrogate that crosses it).
    size_t done = 0;
    for (size_t t; (t = zwidget_json::next_stop(stops, done)) != zwidget_json::kNoStop;) {
      p += zwidget_json::copy_plain_range(s, n, i + done, i + t, p);
      const size_t at = i + t;
      const auto b = static_cast<uint8_t>(s[at]);
      done = t + 1;
      if (const uint8_t len = kEscapes.len[b]) {
        // (The word stored past a short escape lands in the slack.)
        std::memcpy(p, kEscapes.text[b], 8);
        p += len;
      } else if (b == 0xED && surrogate_at(bytes, at)) {
        const uint32_t unit =
            0xD000u | ((static_cast<uint32_t>(s[at + 1]) & 0x3F) << 6) | (static_cast<uint32_t>(s[at + 2]) & 0x3F);
        done += 2;
        const char esc[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                             kHex[unit & 0xF]};
        std::memcpy(p, esc, 6);
        p += 6;
      } else {
        *p++ = static_cast<char>(b);  // a 0xED that starts no surrogate
      }
    }
    // 3. The plain rest of the span.
    if (done < span) {
      p += zwidget_json::copy_plain_range(s, n, i + done, i + span, p);
      done = span;
    }
    i += done;
  }
  return p;
}

// QuoteJSONString(value): the first run of plain bytes is found eight bytes at a time; the rest
// is escaped in one pass into room for its longest form (every byte a \u escape), or, for long
// strings, into the exact length counted first.
JsResult<void> Serializer::quote(Value string) {
  const String s = *String::try_from(string);
  // The view stays valid throughout: reserving output never collects or touches heap strings.
  const std::string_view bytes = s.as_wtf8(heap_).bytes();
  const size_t n = bytes.size();
  // 1. The plain prefix: up to the first byte that needs an escape (a 0xED that starts no
  // surrogate is plain).
  size_t first = zwidget_json::first_stop(bytes.data(), n, true);
  while (first < n && kEscapes.len[static_cast<uint8_t>(bytes[first])] == 0 && !surrogate_at(bytes, first)) {
    ++first;
    first += zwidget_json::first_stop(bytes.data() + first, n - first, true);
  }
  const size_t at = len_;
  if (first == n) {
    if (auto ok = reserve(n + 2); !ok) return ok;
    put('"');
    put(bytes);
    put('"');
    return zw::Ok();
  }
  // 2. The room: six bytes a byte for a short string; the exact length, every escape adding its
  // text less the bytes it replaces, for a long one (and near the length cap).
  constexpr size_t kSlack = 16;
  size_t length = n + 2 + 5 * (n - first);
  const bool exact = n - first > 4096 || at + length + kSlack >= agent_.max_string_length();
  if (exact) {
    uint64_t extra = 0;
    for (size_t i = first; i < n; ++i) {
      const auto b = static_cast<uint8_t>(bytes[i]);
      if (kEscapes.len[b] != 0) {
        extra += kEscapes.len[b] - 1;
      } else if (b == 0xED && surrogate_at(bytes, i)) {
        extra += 3;
        i += 2;
      }
    }
    length = n + 2 + static_cast<size_t>(extra);
  }
  if (auto ok = reserve(length + kSlack); !ok) return ok;
  // 3. The text, written in place.
  char* p = out_.data() + at;
  *p++ = '"';
  std::memcpy(p, bytes.data(), first);
  p = write_escaped(bytes, first, p + first);
  *p++ = '"';
  const auto written = static_cast<size_t>(p - (out_.data() + at));
  if (exact ? written != length : written > length) vemla::engine_fault("QuoteJSONString wrote other than its counted length");
  len_ = at + written;
  return zw::Ok();
}

JsResult<void> Serializer::write_integer(int64_t n, bool quoted) {
  if (auto ok = reserve(kNumberRoom + 2); !ok) return ok;
  if (quoted) put('"');
  len_ = static_cast<size_t>(std::to_chars(out_.data() + len_, out_.data() + len_ + kNumberRoom, n).ptr - out_.data());
  if (quoted) put('"');
  return zw::Ok();
}

JsResult<void> Serializer::make_room(size_t n) {
  const uint64_t need = static_cast<uint64_t>(len_) + n;
  const uint64_t max = agent_.max_string_length();
  if (need >= max) return zw::Err(agent_.check_string_length(need).error());
  if (need > out_.size()) {
    uint64_t cap = std::max<uint64_t>(need, 2 * static_cast<uint64_t>(out_.size()));
    cap = std::max<uint64_t>(cap, 64);
    if (cap >= max) cap = max - 1;
    if (auto ok = agent_.check_allocation(cap - out_.size()); !ok) return zw::Err(ok.error());
    heap_.grow([&] { out_.grow(static_cast<size_t>(cap)); });
  }
  return zw::Ok();
}

JsResult<void> Serializer::write_key(PropertyKey key) {
  if (key.is_integer()) return write_integer(key.integer(), true);
  return quote(key.to_value());
}

// The name of member i of a plain frame and its colon, without a gap, from the quoted names of
// the frame's shape (quoted once for all its names when the shape is not the last one's); false
// for any other frame, where the caller writes the name itself.
JsResult<bool> Serializer::write_plain_name(const Frame& f, uint64_t i) {
  if (f.shape_word == 0 || !gap_.empty() || f.stamp != heap_.gc_count()) return false;
  NameTexts& names = names_[f.shape_word % kNameSlots];
  if (names.shape_word != f.shape_word || names.stamp != f.stamp) {
    // The frame's names are its shape's, in the rooted list after the object: quoted into the
    // output's room, then moved aside. Names of members that are never written count here too,
    // so a failure (a text past the length cap) leaves the names to the caller, which meets it
    // only if the text really gets there.
    names.shape_word = 0;
    const size_t mark = len_;
    std::vector<uint32_t> ends;
    auto quoted = [&]() -> JsResult<void> {
      for (uint64_t k = 0; k < f.count; ++k) {
        if (auto ok = quote(roots()[f.base + 1 + k]); !ok) return ok;
        if (auto ok = append(":"); !ok) return ok;
        if (auto ok = structured_data::reserve_one(agent_, ends); !ok) return ok;
        ends.push_back(static_cast<uint32_t>(len_ - mark));
      }
      return agent_.check_allocation(len_ - mark);
    }();
    if (!quoted) {
      len_ = mark;
      return false;
    }
    heap_.grow([&] { names.text.assign(out_.data() + mark, len_ - mark); });
    len_ = mark;
    names.ends = std::move(ends);
    names.shape_word = f.shape_word;
    names.stamp = f.stamp;
  }
  const uint32_t from = i == 0 ? 0 : names.ends[i - 1];
  if (auto ok = append(std::string_view(names.text).substr(from, names.ends[i] - from)); !ok) return zw::Err(ok.error());
  return true;
}

JsResult<void> Serializer::set_replacer(Value replacer) {
  // 5.a-b. A function value is the replacer function (a proxy is never called).
  if (replacer.is_function()) {
    replacer_fn_.emplace(heap_, replacer);
    return zw::Ok();
  }
  if (!replacer.is_object()) return zw::Ok();
  // 5.b.i. Let isArray be ? IsArray(replacer).
  auto is_array = testing_and_comparison::is_array(agent_, replacer);
  if (!is_array) return zw::Err(is_array.error());
  if (!*is_array) return zw::Ok();
  NativeScope scope(heap_);
  Scoped<Object> rep(heap_, Object::from_value(replacer));
  auto len = operations_on_objects::length_of_array_like(agent_, rep.get(heap_), gc_);
  if (!len) return zw::Err(len.error());
  has_list_ = true;
  // Keys are told apart by their text (integer keys by their number), so equal texts in distinct
  // strings are one key; the set needs no rebuilding after a collection.
  std::unordered_set<std::string> seen_text;
  std::unordered_set<int64_t> seen_index;
  for (int64_t k = 0; k < *len; ++k) {
    NativeScope item(heap_);
    if (auto t = agent_.charge(); !t) return zw::Err(t.error());
    // 5.b.iv.2. Let v be ? Get(replacer, k).
    auto v = operations_on_objects::get(agent_, rep.get(heap_), *PropertyKey::try_from(k), gc_);
    if (!v) return zw::Err(v.error());
    std::optional<String> text;
    std::optional<int64_t> index;
    if (v->is_string()) {
      text = *String::try_from(*v);
    } else if (v->tag() == ValueTag::Integer) {
      index = v->integer_value();
    } else if (v->is_number()) {
      auto s = type_conversion::to_string_primitive(agent_, *v);
      if (!s) return zw::Err(s.error());
      text = *s;
    } else if (v->tag() == ValueTag::PrimitiveObject) {
      const PrimitiveObject p = PrimitiveObject::from_id(v->heap_id());
      if (!primitive_object::is_string_object(heap_, p) && !primitive_object::is_number_object(heap_, p)) continue;
      auto s = type_conversion::to_string(agent_, *v, gc_);
      if (!s) return zw::Err(s.error());
      text = *s;
    } else {
      continue;
    }
    // A string's key by the integer-key rule ("1" and 1 are one key).
    PropertyKey key = index ? *PropertyKey::try_from(*index) : *type_conversion::to_property_key_value(heap_, text->value());
    if (key.is_integer()) {
      if (!seen_index.insert(key.to_value().integer_value()).second) continue;
    } else if (!seen_text.insert(std::string(String::try_from(key.to_value())->as_wtf8(heap_).bytes())).second) {
      continue;
    }
    if (auto ok = structured_data::push_rooted(agent_, list_, key.to_value()); !ok) return ok;
  }
  return zw::Ok();
}

JsResult<void> Serializer::set_space(Value space) {
  NativeScope scope(heap_);
  // 6. Number and String objects give their primitive.
  auto unwrapped = unwrap_number_or_string(space);
  if (!unwrapped) return zw::Err(unwrapped.error());
  const Value s = *unwrapped;
  // 7-9. A number gives up to ten spaces; a string its first ten code units, lone surrogates
  // kept; anything else no gap.
  if (auto n = Number::try_from(s)) {
    const int64_t k = type_conversion::to_integer_or_infinity_number(heap_, *n);
    gap_.assign(static_cast<size_t>(std::clamp<int64_t>(k, 0, 10)), ' ');
  } else if (auto str = String::try_from(s)) {
    std::vector<uint16_t> units = str->to_utf16(heap_);
    if (units.size() > 10) units.resize(10);
    gap_ = Wtf8Buf::from_ill_formed_utf16(units.data(), units.size()).into_bytes();
    for (size_t i = 0; i + 1 < gap_.size(); ++i) {
      if (static_cast<uint8_t>(gap_[i]) == 0xED && static_cast<uint8_t>(gap_[i + 1]) >= 0xA0) gap_has_surrogate_ = true;
    }
  }
  return zw::Ok();
}

// SerializeJSONProperty steps 1-11 (the value to write, or none). The holder is a slot of the
// rooted list; a primitive with no replacer function takes the short path without rooting.
JsResult<std::optional<Value>> Serializer::prepare(size_t holder_slot, KeyRef key_ref) {
  // 1. Let value be ? Get(holder, key): a plain element of an array straight from its slots.
  const Value holder = roots()[holder_slot];
  std::optional<Value> element;
  if (key_ref.from == KeyRef::From::Index && holder.tag() == ValueTag::Array) {
    const Array a = Array::from_id(holder.heap_id());
    const std::span<const Value> slots = array::as_slice(heap_, a);
    if (array::descriptors(heap_, a) == nullptr && key_ref.at < slots.size() && slots[key_ref.at].is_some()) {
      element = slots[key_ref.at];
    }
  }
  auto got = element ? JsResult<Value>(*element)
                     : operations_on_objects::get(agent_, Object::from_value(holder), key_of(key_ref), gc_);
  if (!got) return zw::Err(got.error());
  return prepare_value(holder_slot, key_ref, *got);
}

// SerializeJSONProperty steps 2-11 on the value read from the holder.
JsResult<std::optional<Value>> Serializer::prepare_value(size_t holder_slot, KeyRef key_ref, Value got) {
  if (!replacer_fn_) {
    // A primitive, or an object whose toJSON is known to be absent, needs no rooting.
    if (!got.is_object() && !got.is_bigint()) {
      if (got.is_undefined() || got.is_symbol()) return std::optional<Value>();
      return std::optional<Value>(got);
    }
    if (got.is_object() && got.tag() != ValueTag::PrimitiveObject && lacks_to_json(got).value_or(false)) {
      if (got.is_function()) return std::optional<Value>();
      return std::optional<Value>(got);
    }
  }
  NativeScope scope(heap_);
  Scoped<> value(heap_, got);
  // 2. An object or BigInt: toJSON.
  if (value.get(heap_).is_object() || value.get(heap_).is_bigint()) {
    auto to_json = operations_on_objects::get_v(agent_, value.get(heap_), PropertyKey::from_static_str(heap_, "toJSON"), gc_);
    if (!to_json) return zw::Err(to_json.error());
    if (to_json->is_function()) {
      Value args[1] = {key_of(key_ref).convert_to_value(heap_)};
      auto r = operations_on_objects::call_function(agent_, Object::from_value(*to_json), value.get(heap_), args, gc_);
      if (!r) return zw::Err(r.error());
      value.replace(heap_, *r);
    }
  }
  // 3. The replacer function.
  if (replacer_fn_) {
    Value args[2] = {key_of(key_ref).convert_to_value(heap_), value.get(heap_)};
    auto r = operations_on_objects::call_function(agent_, Object::from_value(replacer_fn_->get(heap_)),
                                                  roots()[holder_slot], args, gc_);
    if (!r) return zw::Err(r.error());
    value.replace(heap_, *r);
  }
  Value v = value.get(heap_);
  // 4. Primitive wrappers give their primitive.
  if (v.tag() == ValueTag::PrimitiveObject) {
    const PrimitiveObject p = PrimitiveObject::from_id(v.heap_id());
    if (primitive_object::is_boolean_object(heap_, p) || primitive_object::is_bigint_object(heap_, p)) {
      v = primitive_object::primitive_value(heap_, p);
    } else {
      auto u = unwrap_number_or_string(v);
      if (!u) return zw::Err(u.error());
      v = *u;
    }
  }
  // 5. A BigInt cannot be written.
  if (v.is_bigint()) {
    return zw::Err(agent_.create_exception_with_static_message(ErrorKind::TypeError, "Cannot serialize BigInt to JSON"));
  }
  // 6. Undefined, symbols and functions write nothing.
  if (v.is_undefined() || v.is_symbol() || v.is_function()) return std::optional<Value>();
  return std::optional<Value>(v);
}

bool Serializer::is_open(Value o) {
  const std::vector<Value>& list = roots();
  const size_t scanned = std::min(frames_.size(), kScannedFrames);
  for (size_t i = 0; i < scanned; ++i) {
    if (list[frames_[i].base].raw() == o.raw()) return true;
  }
  if (frames_.size() <= kScannedFrames) return false;
  // The identity set is rebuilt after a collection renumbered the objects.
  if (open_epoch_ != heap_.gc_count()) {
    open_.clear();
    for (size_t i = kScannedFrames; i < frames_.size(); ++i) open_.insert(list[frames_[i].base].raw());
    open_epoch_ = heap_.gc_count();
  }
  return open_.count(o.raw()) != 0;
}

// SerializeJSONObject / SerializeJSONArray entry: the cycle check, the keys, the opening text.
JsResult<void> Serializer::open(Object o) {
  if (auto t = agent_.charge(); !t) return zw::Err(t.error());
  // The cycle check.
  if (is_open(o.value())) {
    return zw::Err(agent_.create_exception_with_static_message(ErrorKind::TypeError, "Cyclical structure in JSON"));
  }
  if (auto ok = structured_data::reserve_one(agent_, frames_); !ok) return ok;
  const size_t base = roots().size();
  Frame frame{base, false, 0, 0, false, indent_.size()};
  if (o.kind() == ValueTag::Array) {
    // An array: IsArray is true and its length is its own.
    frame.is_array = true;
    frame.count = array::len(heap_, Array::from_id(o.id()));
    if (auto ok = push_root(o.value()); !ok) return ok;
  } else if (auto plain = !has_list_ && o.kind() == ValueTag::Object ? plain_keys(OrdinaryObject::from_id(o.id()))
                                                                     : std::nullopt) {
    // A plain object: its keys straight from its shape, its members from its slots.
    std::vector<Value>& list = roots();
    const size_t n = plain->size();
    if (list.capacity() - list.size() < n + 1) {
      if (auto ok = agent_.check_allocation((n + 1 + list.size()) * sizeof(Value)); !ok) return ok;
      heap_.grow([&] { list.reserve(std::max(list.size() + n + 1, 2 * list.capacity())); });
      // Native growth leaves the heap's key arrays in place.
    }
    list.push_back(o.value());
    list.insert(list.end(), plain->begin(), plain->end());
    frame.count = n;
    frame.shape_word = heap_.object(OrdinaryObject::from_id(o.id())).shape;
    frame.stamp = heap_.gc_count();
  } else {
    auto is_array = testing_and_comparison::is_array(agent_, o.value());
    if (!is_array) return zw::Err(is_array.error());
    NativeScope scope(heap_);
    Scoped<Object> rooted(heap_, o);
    std::vector<PropertyKey> keys;
    if (*is_array) {
      auto len = operations_on_objects::length_of_array_like(agent_, o, gc_);
      if (!len) return zw::Err(len.error());
      frame.is_array = true;
      frame.count = static_cast<uint64_t>(*len);
    } else if (!has_list_) {
      auto k = operations_on_objects::enumerable_own_keys(agent_, o, gc_);
      if (!k) return zw::Err(k.error());
      keys = std::move(*k);
      frame.count = keys.size();
    } else {
      frame.count = list_.entry(heap_).values.size();
    }
    if (auto ok = push_root(rooted.get(heap_).value()); !ok) return ok;
    for (PropertyKey k : keys) {
      if (auto ok = push_root(k.to_value()); !ok) return ok;
    }
  }
  const bool is_array = frame.is_array;
  const uint64_t count = frame.count;
  frames_.push_back(frame);
  if (frames_.size() > kScannedFrames && open_epoch_ == heap_.gc_count()) open_.insert(roots()[base].raw());
  if (count == 0) return zw::Ok();
  indent_ += gap_;
  if (is_array) {
    if (auto ok = append("["); !ok) return ok;
    if (!gap_.empty()) return newline_indent();
  }
  return zw::Ok();
}

// SerializeJSONProperty steps 4-12 on a prepared value: the text of a primitive, or a new frame.
JsResult<void> Serializer::write(Value v) {
  if (v.is_null()) return append("null");
  if (v.is_boolean()) return append(v.boolean_value() ? "true" : "false");
  if (v.is_string()) return quote(v);
  if (v.is_number()) return write_number(v);
  return open(Object::from_value(v));
}

// The text of a finite double of at least 1e-6 and below 1e15 in magnitude that is a decimal of
// at most 15 significant digits and 8 fraction digits, as Number::toString writes it; 0 for any
// other double. Such a decimal is m / 10^k for a k at which x * 10^k is an integer m whose
// quotient m / 10^k (both exact doubles, so the division rounds once) is x again: then m is the
// only decimal of at most 15 digits that rounds to x (two of them lie more than an ulp apart), so
// without its trailing zeros it is the shortest one. (A product may round off an integer at the
// least such k, 4.35 * 100 for one, and meet it at the next with a trailing zero.)
size_t short_decimal_text(double x, char* text) {
  static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double a = std::fabs(x);
  if (!(a >= 1e-6 && a < 1e15)) return 0;
  // Most doubles with more digits fail every k: a product by 10^8 that is no integer below 2^53
  // sends them to the general printer at once. (Only speed depends on this test: a short
  // decimal it turns away gets the same text there.)
  const double y8 = a * 1e8;
  if (!(y8 < 9007199254740992.0) || static_cast<double>(static_cast<int64_t>(y8)) != y8) return 0;
  for (int k = 0; k < 9; ++k) {
    const double y = a * kPow10[k];
    if (y >= 1e15) return 0;
    // (y is below 2^53: its integer part converts exactly.)
    if (static_cast<double>(static_cast<int64_t>(y)) != y || y / kPow10[k] != a) continue;
    char digits[24];
    int d = zwidget_json::write_u64_digits(static_cast<uint64_t>(y), digits);
    const int point = d - k;
    while (d > 1 && digits[d - 1] == '0') --d;
    return number_text::lay_out_radix_10(x < 0, digits, d, point, text);
  }
  return 0;
}

// The decimal text of n, with its sign, at `at` (room for 21 bytes); returns its length.
size_t integer_text(int64_t n, char* at) {
  if (n >= 0) return static_cast<size_t>(zwidget_json::write_u64_digits(static_cast<uint64_t>(n), at));
  *at = '-';
  return 1 + static_cast<size_t>(zwidget_json::write_u64_digits(0 - static_cast<uint64_t>(n), at + 1));
}

// A Number's text into room for kNumberRoom bytes: an inline integer directly, others as
// Number::toString (non-finite: "null").
void Serializer::put_number(Value v) {
  char* const at = out_.data() + len_;
  if (v.tag() == ValueTag::Integer) {
    len_ += integer_text(v.integer_value(), at);
    return;
  }
  const double x = Number::try_from(v)->into_f64(heap_);
  if (!std::isfinite(x)) return put("null");
  // An integral double below 2^53 is its integer's digits (-0 gives "0", as ToString does).
  if (std::fabs(x) < 9007199254740992.0 && static_cast<double>(static_cast<int64_t>(x)) == x) {
    len_ += integer_text(static_cast<int64_t>(x), at);
    return;
  }
  if (const size_t n = short_decimal_text(x, at)) {
    len_ += n;
    return;
  }
  // The shortest round-trip digits, laid out straight into the output (Number::toString).
  const zwidget_json::Decimal d = zwidget_json::shortest_decimal(x);
  char digits[24];
  const int k = zwidget_json::write_u64_digits(d.digits, digits);
  len_ += number_text::lay_out_radix_10(x < 0, digits, k, d.exponent + k, at);
}

JsResult<void> Serializer::write_number(Value v) {
  if (auto ok = reserve(kNumberRoom); !ok) return ok;
  put_number(v);
  return zw::Ok();
}

// SerializeJSONArray's elements without a replacer function or a gap, while they are primitives
// read straight from the array's slots: the element is its own prepared value (a primitive has
// no toJSON to call), so its text follows at once. Writing text never allocates on the heap or
// collects, so the slots stay where they are; a hole, an object, a BigInt, undefined or a symbol
// is left to the general step. `stopped_at` is the element (not a hole) it stopped at, if any:
// the value the general step's [[Get]] would read, good until anything runs script or collects.
JsResult<void> Serializer::write_primitive_elements(Frame& f, Value& stopped_at) {
  const Value holder = roots()[f.base];
  if (holder.tag() != ValueTag::Array) return zw::Ok();
  const Array a = Array::from_id(holder.heap_id());
  if (array::descriptors(heap_, a) != nullptr) return zw::Ok();
  const std::span<const Value> slots = array::as_slice(heap_, a);
  const uint64_t end = std::min<uint64_t>(f.count, slots.size());
  while (f.next < end) {
    const Value v = slots[f.next];
    if (!v.is_string() && !v.is_number() && !v.is_null() && !v.is_boolean()) {
      stopped_at = v;
      break;
    }
    if (auto t = agent_.charge(); !t) return zw::Err(t.error());
    if (v.is_number()) {
      // A separator and a number: one check for both.
      if (auto ok = reserve(1 + kNumberRoom); !ok) return ok;
      if (f.next > 0) put(',');
      ++f.next;
      put_number(v);
      continue;
    }
    if (f.next > 0) {
      if (auto ok = append(","); !ok) return ok;
    }
    ++f.next;
    JsResult<void> ok = v.is_string() ? quote(v)
                        : v.is_number() ? write_number(v)
                        : v.is_null()   ? append("null")
                                        : append(v.boolean_value() ? "true" : "false");
    if (!ok) return ok;
  }
  return zw::Ok();
}

// One step of the innermost frame: its next element or member, or its end.
JsResult<void> Serializer::step() {
  Frame& f = frames_.back();
  const size_t base = f.base;
  Value element;
  if (f.is_array && f.next < f.count && gap_.empty() && !replacer_fn_) {
    if (auto ok = write_primitive_elements(f, element); !ok) return ok;
  }
  if (f.next < f.count) {
    const uint64_t i = f.next++;
    if (f.is_array) {
      if (auto t = agent_.charge(); !t) return zw::Err(t.error());
      if (i > 0) {
        if (auto ok = append(","); !ok) return ok;
        if (!gap_.empty()) {
          if (auto ok = newline_indent(); !ok) return ok;
        }
      }
      // An element read from the slots above is that read's [[Get]]: a separator written since
      // neither ran script nor collected.
      auto prepared = element.is_some() ? prepare_value(base, KeyRef{KeyRef::From::Index, i}, element)
                                        : prepare(base, KeyRef{KeyRef::From::Index, i});
      if (!prepared) return zw::Err(prepared.error());
      if (!*prepared) return append("null");
      return write(**prepared);
    }
    const KeyRef key = has_list_ ? KeyRef{KeyRef::From::List, i} : KeyRef{KeyRef::From::Root, base + 1 + i};
    if (auto t = agent_.charge(); !t) return zw::Err(t.error());
    Value key_word;
    const std::optional<Value> member = plain_member(f, i, key_word);
    // A primitive member without a replacer function runs no script: its key word read with it
    // stays valid.
    const bool quiet = member && !replacer_fn_ && !member->is_object() && !member->is_bigint();
    auto prepared = member ? prepare_value(base, key, *member) : prepare(base, key);
    if (!prepared) return zw::Err(prepared.error());
    if (!*prepared) return zw::Ok();
    Frame& g = frames_.back();
    if (auto ok = append(g.wrote ? "," : "{"); !ok) return ok;
    g.wrote = true;
    if (!gap_.empty()) {
      if (auto ok = newline_indent(); !ok) return ok;
    }
    // Writing the key runs no script and never collects: the value stays valid unrooted.
    auto named = write_plain_name(g, i);
    if (!named) return zw::Err(named.error());
    if (!*named) {
      if (auto ok = write_key(quiet ? PropertyKey::from_raw(key_word.raw()) : key_of(key)); !ok) return ok;
      if (auto ok = append(gap_.empty() ? ":" : ": "); !ok) return ok;
    }
    return write(**prepared);
  }
  // The end of the frame: its closing text, the indent stepped back.
  const bool is_array = f.is_array;
  const bool empty = is_array ? f.count == 0 : !f.wrote;
  const size_t stepback = f.stepback;
  if (frames_.size() > kScannedFrames) open_.erase(roots()[base].raw());
  frames_.pop_back();
  roots().resize(base);
  indent_.resize(stepback);
  if (empty) return append(is_array ? "[]" : "{}");
  if (!gap_.empty()) {
    if (auto ok = newline_indent(); !ok) return ok;
  }
  return append(is_array ? "]" : "}");
}

JsResult<Value> Serializer::run(Value value) {
  NativeScope scope(heap_);
  // 10-11. wrapper = OrdinaryObjectCreate(%Object.prototype%) with value under "".
  Scoped<> kept(heap_, value);
  auto wrapper = ordinary::create_builtin_object(agent_, ProtoIntrinsics::Object, std::nullopt);
  if (!wrapper) return zw::Err(wrapper.error());
  auto stored = operations_on_objects::create_ordinary_data_property_or_throw(
      agent_, OrdinaryObject::from_id(wrapper->id()), PropertyKey::from_str(heap_, ""), kept.get(heap_));
  if (!stored) return zw::Err(stored.error());
  // 12. SerializeJSONProperty(state, "", wrapper): the wrapper waits in the rooted list's first slot.
  if (auto ok = push_root(wrapper->value()); !ok) return zw::Err(ok.error());
  auto prepared = prepare(0, KeyRef{KeyRef::From::Empty, 0});
  if (!prepared) return zw::Err(prepared.error());
  if (!*prepared) return Value::undefined();
  open_epoch_ = heap_.gc_count();
  if (auto ok = write(**prepared); !ok) return zw::Err(ok.error());
  while (!frames_.empty()) {
    if (auto ok = step(); !ok) return zw::Err(ok.error());
  }
  if (auto ok = agent_.check_string_length(len_); !ok) return zw::Err(ok.error());
  // The string takes an exact copy of the text.
  const std::string_view text(out_.data(), len_);
  if (gap_has_surrogate_) return String::from_wtf8_buf(heap_, Wtf8Buf::from_bytes_lossy(text)).value();
  return String::from_str(heap_, text).value();
}

}  // namespace

JsResult<Value> stringify(Agent& agent, Value value, Value replacer, Value space, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> v(heap, value);
  Scoped<> s(heap, space);
  Serializer ser(agent, gc);
  if (auto ok = ser.set_replacer(replacer); !ok) return zw::Err(ok.error());
  if (auto ok = ser.set_space(s.get(heap)); !ok) return zw::Err(ok.error());
  return ser.run(v.get(heap));
}

}  // namespace vemla::json_serializer
