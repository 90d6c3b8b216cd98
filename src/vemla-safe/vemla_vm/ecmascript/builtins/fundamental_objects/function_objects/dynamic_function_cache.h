#pragma once
// The compiled bodies of dynamic-function texts that come back: a loop of
// `new Function("a", "b", "return a * b")` parses, analyses and compiles its text once, then makes
// each new function object from the kept body and source record.
//
// What decides the compiled body is the assembled text, the function kind and the realm (its
// literal prototypes). A dynamic function's body never depends on the code around it: it closes
// over the realm's global environment only, so function objects made from one kept body behave as
// closures made from one function literal at the top of a script. A text is kept when it is seen a
// second time within the last kSeenSlots misses, so a stream of texts that never repeat keeps
// nothing; texts over kMaxText bytes are never kept.
//
// The cache is one of the agent's script roots: its realms and bodies are marked, the realm
// handles rewritten when the collector moves them. Source records are never collected, so the
// kept handle stays valid; a hit also spares the agent a new copy of the text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla::function_objects {

struct DynamicFunctionCacheKey {
  std::string_view text;
  Realm realm;
  uint8_t kind = 0;
};

struct DynamicFunctionCacheEntry {
  std::string text;
  Realm realm;
  uint8_t kind = 0;
  SourceCode source_code;
  bytecode::FunctionSummary summary;
  uint8_t environment_need = 0;
  uint64_t last_use = 0;
};

class DynamicFunctionCache {
 public:
  static constexpr size_t kEntries = 32;
  static constexpr size_t kMaxText = 2048;
  static constexpr size_t kSeenSlots = 64;

  // The entry for `key`, or null.
  const DynamicFunctionCacheEntry* find(const DynamicFunctionCacheKey& key);
  static bool may_keep(std::string_view text) { return text.size() <= kMaxText; }
  // Notes a miss of `key`; true when the same text missed recently, so its body is worth keeping.
  bool seen_again(const DynamicFunctionCacheKey& key);
  // Keeps `entry`, replacing the least recently used one when full.
  void keep(DynamicFunctionCacheEntry entry);

  void mark(WorkQueues& q) const;
  void sweep(const CompactionLists& lists);
  size_t size() const { return entries_.size(); }

 private:
  static uint64_t hash(const DynamicFunctionCacheKey& key);

  std::vector<DynamicFunctionCacheEntry> entries_;
  std::array<uint64_t, kSeenSlots> seen_{};
  size_t seen_next_ = 0;
  uint64_t clock_ = 0;
};

}  // namespace vemla::function_objects
