/*
 * Shares prepared breakers between their holders, under a bound on heap bytes. held_ owns them by
 * handle, by_key_ leads from a (font, text) pair to its handle, and per_font_ counts the breakers
 * of each font. acquire adds to all of these and to bytes_, and erase, reached through release and
 * release_font, takes the same amounts out again, so they must change together.
 */
#include "document/breakers.h"

#include <string>
#include <utility>

#include "base/heap_cost.h"
#include "base/keyed_hash.h"

namespace zwidget_document {

std::string breaker_limit_text() {
  return "breaker limit: " + std::to_string(kMaxBreakerBytes) +
         " bytes, texts past it laid out unbroken";
}

uint64_t breaker_cost(size_t text_bytes, size_t points) {
  constexpr uint64_t kNodes = zw::map_node_cost(sizeof(uint64_t) + sizeof(Breaker) + 16) +
                              zw::map_node_cost(sizeof(uint64_t) + sizeof(std::string_view) + 8);
  return kNodes + zw::string_heap_cost(text_bytes) +
         zw::allocation_cost(points * sizeof(uint32_t));
}

uint64_t Breakers::acquire(std::string_view text, uint64_t font) {
  // 1. The pair's breaker when held.
  if (auto found = by_key_.find(Key{font, text}); found != by_key_.end()) {
    ++held_.at(found->second).holders;
    return found->second;
  }
  // 2. Refused without preparing it: a text whose least cost passes the room left, or a pair
  //    refused since the last breaker went.
  const uint64_t least = breaker_cost(text.size(), text.empty() ? 1 : 2);
  // A refusal here leaves no entry in refused_, since repeating this sum costs next to nothing.
  if (bytes_ + least > kMaxBreakerBytes) {
    refused_any_ = true;
    return 0;
  }
  const uint64_t refusal = refusal_key(text, font);
  if (refused_.count(refusal) != 0) return 0;
  // 3. A new one within the byte bound.
  Breaker made = Breaker::make(text, font);
  ++prepared_;
  const uint64_t cost = breaker_cost(made.text.size(), made.points.size());
  if (bytes_ + cost > kMaxBreakerBytes) {
    refused_any_ = true;
    // Dropping the whole table bounds its memory; a forgotten pair is merely prepared once more.
    if (refused_.size() >= kMaxRefusals) zw::clear_and_release(refused_);
    refused_.insert(refusal);
    return 0;
  }
  // Handles start at 1, which leaves 0 free to mean a refusal.
  const uint64_t handle = ++next_;
  Held& h = held_.emplace(handle, Held{std::move(made), 1, cost}).first->second;
  // The key views the text inside the node just emplaced: `made` has been moved from, and the
  // caller's text need not outlive the call.
  by_key_.emplace(Key{font, h.breaker.text}, handle);
  ++per_font_[font];
  bytes_ += cost;
  return handle;
}

void Breakers::release(uint64_t handle) {
  auto it = held_.find(handle);
  if (it == held_.end()) return;
  if (--it->second.holders == 0) erase(it);
}

void Breakers::release_font(uint64_t font) {
  auto count = per_font_.find(font);
  if (count == per_font_.end()) return;
  // A copy, because erase lowers this same count and removes its entry at zero, which leaves
  // `count` dangling.
  uint32_t left = count->second;
  for (auto it = held_.begin(); it != held_.end() && left > 0;) {
    // Taken before erase invalidates `it`; other iterators of the map stay valid.
    auto next = std::next(it);
    if (it->second.breaker.font == font) {
      erase(it);
      --left;
    }
    it = next;
  }
  // An emptied table gives its buckets back too.
  if (held_.empty()) {
    zw::clear_and_release(held_);
    zw::clear_and_release(by_key_);
    zw::clear_and_release(per_font_);
  }
}

uint64_t Breakers::refusal_key(std::string_view text, uint64_t font) const {
  return mix64(uint64_t(refusal_text_(text)) ^ mix64(font ^ mix64(text.size())));
}

void Breakers::erase(std::unordered_map<uint64_t, Held, SeededIdHash>::iterator it) {
  // The room it leaves may hold a refused text.
  if (!refused_.empty()) zw::clear_and_release(refused_);
  const Breaker& b = it->second.breaker;
  // This comes before held_.erase, which frees the text that both `b` and the stored key view.
  by_key_.erase(Key{b.font, b.text});
  if (auto count = per_font_.find(b.font); count != per_font_.end() && --count->second == 0)
    per_font_.erase(count);
  bytes_ -= it->second.cost;
  held_.erase(it);
}

Breaker* Breakers::find(uint64_t handle) {
  auto it = held_.find(handle);
  return it == held_.end() ? nullptr : &it->second.breaker;
}

const Breaker* Breakers::find(uint64_t handle) const {
  auto it = held_.find(handle);
  return it == held_.end() ? nullptr : &it->second.breaker;
}

}  // namespace zwidget_document
