/*
 * Keeps style edit logs by string key within a byte budget, with a lock around the shared state.
 * Entries sit in a map and are also linked in a ring that a clock hand walks: a lookup marks its
 * entry as used, and an insert over budget may evict unmarked entries at the hand. The ring links
 * point at map nodes, so a node must leave the ring before it is erased.
 */
#include "vellum/style/declaration_cache.h"

#include "vellum/style/edits_cost.h"

namespace vellum {

DeclarationCache::DeclarationCache(uint64_t max_cost_bytes, Eviction eviction)
    : max_cost_bytes_(max_cost_bytes),
      eviction_(eviction),
      entries_(zw::make_keyed_string_map<Entry>()) {}

uint64_t DeclarationCache::entry_cost(std::string_view key, const StyleEdits& edits) {
  // The map node (key and entry with its links on the clock), the key past the string's inline
  // bytes, the edit log made by make_shared.
  return zw::map_node_cost(sizeof(Node)) + zw::string_heap_cost(key.size()) +
         allocation_cost(16 + sizeof(StyleEdits)) + heap_cost(edits);
}

SharedEdits DeclarationCache::lookup(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (entries_.empty()) return nullptr;
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  it->second.used = true;
  return it->second.edits;
}

void DeclarationCache::evict_at_hand() {
  Node* victim = hand_;
  Entry& e = victim->second;
  if (e.next == victim) {
    hand_ = nullptr;
  } else {
    e.prev->second.next = e.next;
    e.next->second.prev = e.prev;
    hand_ = e.next;
  }
  // Both totals are lowered before the erase, which destroys the node that victim and e refer to.
  key_bytes_ -= victim->first.size();
  cost_bytes_ -= e.cost;
  entries_.erase(entries_.find(victim->first));
}

bool DeclarationCache::make_room(uint64_t cost) {
  while (cost_bytes_ + cost > max_cost_bytes_) {
    if (hand_ == nullptr) return false;
    Entry& at_hand = hand_->second;
    if (at_hand.used) {
      // Used since the hand last came by: it stays for another round.
      at_hand.used = false;
      hand_ = at_hand.next;
      // The insert gives up at the first used entry, though evictions already made stand. With a
      // budget of 100, 90 held and 20 wanted, evicting an unused 15 leaves 75 and the loop ends.
      return false;
    }
    evict_at_hand();
  }
  return true;
}

void DeclarationCache::link_behind_hand(Node& node) {
  if (hand_ == nullptr) {
    node.second.prev = node.second.next = &node;
    hand_ = &node;
    return;
  }
  // The slot before the hand is the last it reaches: with A at the hand and then B, a new C is
  // visited after both.
  Node* before = hand_->second.prev;
  node.second.prev = before;
  node.second.next = hand_;
  before->second.next = &node;
  hand_->second.prev = &node;
}

void DeclarationCache::insert(std::string_view key, SharedEdits edits) {
  // Measured outside the lock: the log is immutable.
  const uint64_t cost = entry_cost(key, *edits);
  if (cost > max_entry_cost_bytes()) return;
  std::lock_guard<std::mutex> lock(mu_);
  // A key already present keeps its first log.
  if (entries_.find(key) != entries_.end()) return;
  if (cost_bytes_ + cost > max_cost_bytes_) {
    // Over budget, only every kAdmitEvery-th insert goes on to disturb the ring.
    if (eviction_ == Eviction::never || ++refused_ < kAdmitEvery) return;
    refused_ = 0;
    if (!make_room(cost)) return;
  }
  link_behind_hand(*entries_.emplace(std::string(key), Entry{std::move(edits), cost}).first);
  key_bytes_ += key.size();
  cost_bytes_ += cost;
}

size_t DeclarationCache::len() const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_.size();
}

uint64_t DeclarationCache::key_bytes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return key_bytes_;
}

uint64_t DeclarationCache::cost_bytes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return cost_bytes_;
}

}  // namespace vellum
