#pragma once
// A string hash keyed with random words from the system's random source, for maps whose keys
// come from widget text: without the keys an attacker could choose texts that all collide.
// Transparent, so maps keyed by std::string are searched with a std::string_view.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zw {

// A random 64-bit word from the system's random source.
uint64_t random_word();

struct KeyedStringHash {
  uint64_t k0 = 0;
  uint64_t k1 = 1;
  using is_transparent = void;

  // A hash with fresh random keys.
  static KeyedStringHash random() { return {random_word(), random_word() | 1}; }
  size_t operator()(std::string_view key) const;
};

struct StringKeyEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

// A hash map from texts, keyed with fresh random words.
template <typename V>
using KeyedStringMap = std::unordered_map<std::string, V, KeyedStringHash, StringKeyEq>;

template <typename V>
KeyedStringMap<V> make_keyed_string_map() {
  return KeyedStringMap<V>(0, KeyedStringHash::random(), StringKeyEq{});
}

// Empties a map and gives back its bucket array too, which clear() keeps at the largest size the
// map ever had. The map keeps its hash and equality.
template <typename Map>
void clear_and_release(Map& map) {
  Map empty(0, map.hash_function(), map.key_eq());
  map.swap(empty);
}

}  // namespace zw
