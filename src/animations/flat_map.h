#pragma once
// A map kept as one sorted vector of (key, value) pairs: the animator's maps keyed by element or
// animation id (signed, ascending) and by property name (byte order). Lookups are binary
// searches; inserting in key order appends, which is how the renderer feeds elements. Iteration
// is in ascending key order.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zwidget_animations {

template <typename K, typename V>
class FlatMap {
 public:
  using Entry = std::pair<K, V>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  template <typename Q>
  V* find(const Q& key) {
    auto it = lower(key);
    return it != entries_.end() && it->first == key ? &it->second : nullptr;
  }
  template <typename Q>
  const V* find(const Q& key) const {
    auto it = lower(key);
    return it != entries_.end() && it->first == key ? &it->second : nullptr;
  }
  template <typename Q>
  bool contains(const Q& key) const {
    return find(key) != nullptr;
  }
  // The value under `key`, made with V's default when absent.
  template <typename Q>
  V& get_or_insert(const Q& key) {
    if (entries_.empty() || entries_.back().first < key) return entries_.emplace_back(K(key), V()).second;
    auto it = lower(key);
    if (it != entries_.end() && it->first == key) return it->second;
    return entries_.emplace(it, K(key), V())->second;
  }
  template <typename Q>
  V& assign(const Q& key, V value) {
    V& slot = get_or_insert(key);
    slot = std::move(value);
    return slot;
  }
  template <typename Q>
  bool erase(const Q& key) {
    auto it = lower(key);
    if (it == entries_.end() || !(it->first == key)) return false;
    entries_.erase(it);
    return true;
  }
  iterator erase(iterator it) { return entries_.erase(it); }
  // Removes every entry for which `drop(entry)` holds, keeping the order of the others.
  template <typename F>
  void erase_if(F drop) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), drop), entries_.end());
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  void reserve(size_t n) { entries_.reserve(n); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  friend bool operator==(const FlatMap&, const FlatMap&) = default;

 private:
  template <typename Q>
  iterator lower(const Q& key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, const Q& k) { return e.first < k; });
  }
  template <typename Q>
  const_iterator lower(const Q& key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, const Q& k) { return e.first < k; });
  }
  std::vector<Entry> entries_;
};

template <typename V>
using IdMap = FlatMap<int64_t, V>;
template <typename V>
using NameMap = FlatMap<std::string, V>;

}  // namespace zwidget_animations
