#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"

#include <bit>
#include <cmath>
#include <limits>

#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::keyed {

namespace {

constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
  }
  void compress(uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

// SipHash-1-3 of the nine bytes `tag` and little-endian `x`: what SipHasher13 answers after
// write_u8(tag) and write_u64(x), in straight-line code (a number key is hashed on every get,
// set, has and delete, and the streaming hasher buffers byte by byte).
uint64_t siphash13_tagged_u64(hashing::SipKey key, uint8_t tag, uint64_t x) {
  SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
             key.k1 ^ 0x7465646279746573ull};
  // 1. The first eight bytes: the tag and the low seven bytes of x.
  s.compress(uint64_t{tag} | (x << 8));
  // 2. The last block: the top byte of x and the length, 9, in the top byte.
  s.compress((uint64_t{9} << 56) | (x >> 56));
  // 3. Finalisation: three rounds.
  s.v2 ^= 0xFF;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace

bool same_value_zero(const Heap& heap, Value a, Value b) {
  if (a == b) return true;
  if (a.is_number() && b.is_number()) {
    double x = Number::try_from(a)->into_f64(heap);
    double y = Number::try_from(b)->into_f64(heap);
    return x == y || (std::isnan(x) && std::isnan(y));
  }
  // Two heap strings may hold one text in two records.
  if (a.tag() == ValueTag::String && b.tag() == ValueTag::String) {
    return heap.string_bytes(a) == heap.string_bytes(b);
  }
  // So may two heap big integers hold one value.
  if (a.tag() == ValueTag::BigInt && b.tag() == ValueTag::BigInt) {
    return heap.bigint(HeapBigInt::from_id(a.heap_id())).value == heap.bigint(HeapBigInt::from_id(b.heap_id())).value;
  }
  return false;
}

uint64_t key_hash(const Heap& heap, Value key) {
  // The common keys hash one word, tagged by kind, in straight-line code:
  switch (key.tag()) {
    // an inline integer by its value as a double (as every other form of that number);
    case ValueTag::Integer: {
      const double x = static_cast<double>(key.integer_value());
      return siphash13_tagged_u64(hashing::process_random_state(), 4, std::bit_cast<uint64_t>(x));
    }
    // a string of at most 7 bytes by its payload, which holds its text padded with 0xFF (every
    // such string is inline, so equal texts are equal words);
    case ValueTag::SmallString: return siphash13_tagged_u64(hashing::process_random_state(), 5, key.raw() >> 8);
    // a longer string by its text's hash, which its record keeps;
    case ValueTag::String:
      return siphash13_tagged_u64(hashing::process_random_state(), 7, heap.string_hash(HeapString::from_id(key.heap_id())));
    // an object or a symbol by its handle.
    default:
      if (key.is_object() || key.tag() == ValueTag::Symbol) {
        return siphash13_tagged_u64(hashing::process_random_state(), key.tag_byte(), key.heap_id());
      }
      break;
  }
  if (key.is_number()) {
    // Every form of a number (inline integer, inline double, heap double) hashes by its value,
    // every NaN alike, as the forms compare equal by value.
    double x = Number::try_from(key)->into_f64(heap);
    if (std::isnan(x)) x = std::numeric_limits<double>::quiet_NaN();
    return siphash13_tagged_u64(hashing::process_random_state(), 4, std::bit_cast<uint64_t>(x));
  }
  hashing::SipHasher13 h(hashing::process_random_state());
  value_hash(key, heap, h);
  return h.finish();
}

Value normalize_key(const Heap& heap, Value key) {
  // Only a double can be -0: an inline integer, string or object is its own key.
  if (key.tag() == ValueTag::Integer || !key.is_number()) return key;
  if (numeric::is_neg_zero(heap, key)) return Value::pos_zero();
  return key;
}

void rehash(const Heap& heap, KeyedTableRef t) {
  // 1. Empty every slot, keeping the storage.
  if (t.table.len() != 0 || t.table.growth_left() != t.table.group_count() * 7) t.table.clear();
  // 2. Enter every present key under its new hash.
  for (size_t i = 0; i < t.keys.size(); ++i) {
    Value k = t.keys[i];
    if (!k.is_some()) continue;
    if (i >= UINT32_MAX) vemla::engine_fault("keyed collection indexes are u32");
    uint64_t h = key_hash(heap, k);
    if (t.table.growth_left() == 0) {
      t.table.reserve([&](uint32_t slot) { return key_hash(heap, t.keys[slot - 1]); });
    }
    t.table.insert_unique(h, static_cast<uint32_t>(i + 1));
  }
  // 3. The table is current again.
  t.rehash = 0;
}

Probe probe(const Heap& heap, KeyedTableRef t, Value key) {
  rehash_if_needed(heap, t);
  const uint64_t hash = key_hash(heap, key);
  // Equal words are the common hit (small integers, inline strings, objects); other forms of
  // one number, string or big integer compare by content.
  auto at = t.table.find(hash, [&](uint32_t slot) {
    const Value k = t.keys[slot - 1];
    return k == key || same_value_zero(heap, k, key);
  });
  if (!at) return Probe{std::nullopt, hash};
  return Probe{t.table.slot(*at) - 1, hash, *at};
}

std::optional<uint32_t> find(const Heap& heap, KeyedTableRef t, Value key) { return probe(heap, t, key).position; }

uint32_t insert_new(Heap& heap, KeyedTableRef t, Value key) {
  rehash_if_needed(heap, t);
  return insert_new(heap, t, key, key_hash(heap, key));
}

uint32_t insert_new(Heap& heap, KeyedTableRef t, Value key, uint64_t hash) {
  // A position past 2^32 - 1 cannot be represented: the heap's out-of-memory path (the end of the
  // script, not of the process). The built-ins refuse earlier; the interpreter's direct set and
  // add come here.
  if (t.keys.size() >= UINT32_MAX - 1) heap.out_of_memory();
  uint32_t position = static_cast<uint32_t>(t.keys.size());
  heap.grow([&] {
    reserve_one(t.keys);
    if (t.table.growth_left() == 0) {
      t.table.reserve([&](uint32_t slot) { return key_hash(heap, t.keys[slot - 1]); });
    }
  });
  t.keys.push_back(key);
  t.table.insert_unique(hash, position + 1);
  return position;
}

void reserve(Heap& heap, KeyedTableRef t, uint64_t n) {
  rehash_if_needed(heap, t);
  if (t.table.growth_left() >= n) return;
  heap.grow([&] {
    t.table.reserve_rehash(uint64_t{t.table.len()} + n, [&](uint32_t slot) { return key_hash(heap, t.keys[slot - 1]); });
  });
}

void erase(const Heap& heap, KeyedTableRef t, uint32_t position) {
  rehash_if_needed(heap, t);
  auto at = t.table.find(key_hash(heap, t.keys[position]), [&](uint32_t slot) { return slot == position + 1; });
  if (!at) vemla::engine_fault("keyed collection entry missing from its table");
  t.table.erase(*at);
  t.keys[position] = Value();
}

void erase(KeyedTableRef t, const Probe& found) {
  if (!found.position || t.table.slot(found.slot) != *found.position + 1) {
    vemla::engine_fault("keyed collection entry missing from its table");
  }
  t.table.erase(found.slot);
  t.keys[*found.position] = Value();
}

}  // namespace vemla::keyed
