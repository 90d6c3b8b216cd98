#pragma once
// The line breakers of the hosted container: each one text prepared for breaking in one font
// (Breaker, text.h), handed to the engine under a handle that a text element holds while its
// text and font stay. A page repeats its words, so one (font, text) pair has one breaker, shared
// by every element that holds it and counted by its holders.
//
// Bounds and release:
// - a breaker goes when its last holder releases it: its element's text or font changed, or the
//   element went (the engine calls release_breaker each time);
// - every breaker of a font goes when the font is given back, as the renderer core gives back
//   every font of a document it drops, so a discarded document leaves no breaker behind;
// - all breakers together hold at most kMaxBreakerBytes of heap, each charged breaker_cost (its
//   text, its break points and its two map nodes); past that, no new breaker is made and the
//   engine lays that text out unbroken;
// - a refused text is not prepared again on every layout: a text whose least cost (two break
//   points) passes the room left is refused before it is prepared, and a refused (font, text)
//   pair is remembered until a breaker goes (room made) or kMaxRefusals pairs are remembered.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "document/seeded_hash.h"
#include "document/text.h"

namespace zwidget_document {

inline constexpr uint64_t kMaxBreakerBytes = uint64_t{8} << 20;  // of heap
inline constexpr size_t kMaxRefusals = 4'096;

// The violation the hosted container reports, once, when a breaker was refused at the bound.
std::string breaker_limit_text();

// The heap one breaker of a text of `text_bytes` bytes with `points` break points holds.
uint64_t breaker_cost(size_t text_bytes, size_t points);

class Breakers {
 public:
  // A breaker of the text in the font, counting one more holder: the held one of the same pair,
  // else a new one; 0 when a new one would pass kMaxBreakerBytes.
  uint64_t acquire(std::string_view text, uint64_t font);
  // Whether any acquire was refused at the bound, and how many breakers were prepared (each
  // new one, and each prepared only to be refused).
  bool refused_any() const { return refused_any_; }
  uint64_t prepared() const { return prepared_; }
  // One holder fewer; the breaker goes with its last. Unknown handles are ignored.
  void release(uint64_t handle);
  // Every breaker of the font goes, whoever holds it.
  void release_font(uint64_t font);
  // The breaker of a handle; nullptr when unknown.
  Breaker* find(uint64_t handle);
  const Breaker* find(uint64_t handle) const;
  size_t size() const { return held_.size(); }
  uint64_t bytes() const { return bytes_; }

 private:
  struct Held {
    Breaker breaker;
    uint32_t holders = 0;
    uint64_t cost = 0;
  };
  // Its text views the held breaker's text: nodes never move, and both entries go together.
  struct Key {
    uint64_t font;
    std::string_view text;
    bool operator==(const Key& other) const { return font == other.font && text == other.text; }
  };
  struct KeyHash {
    SeededTextHash text;
    size_t operator()(const Key& k) const { return text(k.text) ^ size_t(mix64(k.font)); }
  };
  void erase(std::unordered_map<uint64_t, Held, SeededIdHash>::iterator it);
  uint64_t refusal_key(std::string_view text, uint64_t font) const;

  std::unordered_map<uint64_t, Held, SeededIdHash> held_;
  std::unordered_map<Key, uint64_t, KeyHash> by_key_;
  std::unordered_map<uint64_t, uint32_t, SeededIdHash> per_font_;  // breakers of each font
  uint64_t bytes_ = 0;  // the breaker_cost of every held breaker, never above kMaxBreakerBytes
  uint64_t next_ = 0;
  // Refused pairs since the last breaker went, by a seeded hash of font, length and text: a
  // colliding pair is at worst laid out unbroken while the table is full.
  std::unordered_set<uint64_t, SeededIdHash> refused_;
  SeededTextHash refusal_text_;
  uint64_t prepared_ = 0;
  bool refused_any_ = false;
};

}  // namespace zwidget_document
