#pragma once
// PropertyNames: the names of 8 bytes or more one compile has made Strings of, by text, each with
// its property-key word once asked. A library names the same few hundred long properties
// thousands of times (`prototype`, `ownerDocument`); each use otherwise hashes the text into the
// heap's string table and converts the String to a key, where one probe here answers both.
// (Shorter texts are inline Strings, made without the heap's table.)
//
// The table is open addressing with linear probing over a keyed hash (the texts come from the
// widget's source), grown at half load up to a fixed size. A full table, or a probe run longer
// than kMaxProbe, keeps nothing: the caller's work is then done anew each time, so a crafted
// source costs at most the uncached work plus a bounded probe. The table keeps its own copy of
// each text it keeps (up to kMaxKeptText bytes), so a caller's text may die after the call.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"

namespace vemla {
class Heap;
}

namespace vemla::bytecode {

// The inline String of a text of 1 to 7 bytes, the word String::from_str makes of it: the bytes
// read in two overlapping loads (or three single ones) where a copy of variable length is a call.
inline Value short_string(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  uint64_t bytes;
  if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    bytes = uint64_t{head} | uint64_t{tail} << ((n - 4) * 8);
  } else {
    bytes = uint64_t{static_cast<uint8_t>(p[0])} | uint64_t{static_cast<uint8_t>(p[n / 2])} << (n / 2 * 8) |
            uint64_t{static_cast<uint8_t>(p[n - 1])} << ((n - 1) * 8);
  }
  // 0xFF bytes fill the word after the text.
  return Value::small_string(SmallString::from_payload(bytes | ~uint64_t{0} << (n * 8)));
}

class PropertyNames {
 public:
  struct Name {
    Value string;      // the interned String of the text
    uint64_t key = 0;  // its property-key word; 0 until asked
  };
  // Entries kept at most, and the longest probe run walked.
  static constexpr size_t kMaxEntries = 4096;
  static constexpr unsigned kMaxProbe = 16;
  // Texts longer than this are never kept (their Strings are made anew each time).
  static constexpr size_t kMaxKeptText = 256;

  PropertyNames();
  // Room for about `expected` texts made at once (at most kMaxEntries), so a compile that will
  // keep that many grows the table once instead of by doublings.
  void reserve(Heap& heap, size_t expected);
  // The entry of `text`, its String made by `make` (called at most once) when it is new. A text
  // the table cannot keep gets a spare entry, valid until the next call.
  template <typename Make>
  Name& name(Heap& heap, std::string_view text, Make make) {
    const uint64_t h = hash_text(text);
    if (Name* found = find_name(text, h)) return *found;
    const Value string = make();
    if (Name* added = add_name(heap, text, h, string)) return *added;
    spare_ = Name{string, 0};
    return spare_;
  }
  size_t names_kept() const { return name_count_; }

  // The id of the property lookup cache of a property-key word (made on first use). The same
  // few hundred properties are read and written thousands of times over a library's functions:
  // a memo of the last key seen in each of kCacheMemoSlots slots answers most of them inline,
  // where the heap's key table costs a call, its small front table and a probe. The memo lives
  // as long as the compile, in which no collection renumbers keys or caches; a key that meets
  // another in its slot is asked of the heap again, so any source costs at most the plain path.
  uint32_t cache_of_key(Heap& heap, uint64_t key_word) {
    CacheMemo& m = cache_memo_[(key_word * 0x9E3779B97F4A7C15ull) >> (64 - kCacheMemoBits)];
    if (m.key == key_word && m.cache != 0) return m.cache;
    return remember_cache(heap, key_word, m);
  }
  static constexpr unsigned kCacheMemoBits = 9;
  static constexpr size_t kCacheMemoSlots = size_t{1} << kCacheMemoBits;

 private:
  struct NameSlot {
    const char* data = nullptr;
    uint32_t size = 0;
    uint32_t hash = 0;  // the high half of the text's hash, its low bits the home slot (0 also when empty)
    Name name;
  };
  uint64_t hash_text(std::string_view text) const;
  Name* find_name(std::string_view text, uint64_t h);
  Name* add_name(Heap& heap, std::string_view text, uint64_t h, Value string);
  bool grow_names(Heap& heap);
  // Moves the entries into a fresh table of `capacity` slots (a power of two).
  bool rebuild_names(Heap& heap, size_t capacity);
  struct CacheMemo {
    uint64_t key = 0;
    uint32_t cache = 0;  // 0: empty (cache ids start at 1)
  };
  [[gnu::noinline]] uint32_t remember_cache(Heap& heap, uint64_t key_word, CacheMemo& slot);
  // A copy of `text` in the table's own store.
  const char* keep_text(Heap& heap, std::string_view text);

  hashing::KeyPair text_keys_;
  std::vector<NameSlot> names_;
  std::vector<std::unique_ptr<char[]>> text_blocks_;
  char* block_next_ = nullptr;
  size_t block_left_ = 0;
  size_t name_count_ = 0;
  Name spare_;
  std::array<CacheMemo, kCacheMemoSlots> cache_memo_{};
};

}  // namespace vemla::bytecode
