#pragma once
// The compiled bodies of eval texts that come back: a loop of `eval("a + 1")` parses, analyses
// and compiles its text once, then runs the kept body.
//
// Only bodies that need nothing from one call to the next are kept: no var, lexical or function
// declarations (so the declaration instantiation has nothing to do and a sloppy body runs in the
// caller's environments), no nested functions or classes (the body is the one executable its
// compilation made). A text is kept when it is seen a second time within the last kSeenSlots
// misses, so a stream of texts that never repeat (eval("x" + i)) keeps nothing. What decides the
// compiled body is the text, the realm (its literal prototypes), direct or indirect and the
// caller's strictness; the early errors that depend on the code around a direct eval are
// checked again on every use from the symbols the text contains.
//
// A body that is running is not handed out again: a nested eval of the same text (through a
// function the body calls) compiles its own copy, since the two runs start from different
// environments and a binding site resolved by one would be read by the other. Sites resolved by a
// run that started at the realm's global environment stay resolved for the next such run: every
// global site checks the global's shape and epoch itself, and a body that declares nothing adds
// no environment of its own between them. A run from any other environment starts them afresh.
//
// The cache is one of the agent's script roots: its realms and bodies are marked, the realm
// handles rewritten when the collector moves them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla::scripts {

struct EvalCacheKey {
  std::string_view text;
  Realm realm;
  bool direct = false;
  bool strict_caller = false;
};

struct EvalCacheEntry {
  std::string text;
  Realm realm;
  bool direct = false;
  bool strict_caller = false;
  bool strict_eval = false;
  uint32_t contained = 0;  // the symbols of the text that the context-dependent early errors test
  SourceCode source_code;
  bytecode::Executable executable;
  uint64_t last_use = 0;
  uint32_t running = 0;            // runs of the body in progress
  bool sites_from_global = false;  // the sites were last resolved from the realm's global environment
};

class EvalCache {
 public:
  static constexpr size_t kEntries = 32;
  static constexpr size_t kMaxText = 1024;
  static constexpr size_t kSeenSlots = 64;

  // The entry for `key` whose body is not running, or null.
  EvalCacheEntry* find(const EvalCacheKey& key);
  // A run of `body` starts or ends; the entry may have been replaced in between.
  void enter(bytecode::Executable body) { adjust_running(body, +1); }
  void leave(bytecode::Executable body) { adjust_running(body, -1); }
  // Whether a text is short enough to keep.
  static bool may_keep(std::string_view text) { return text.size() <= kMaxText; }
  // Notes a miss of `key`; true when the same text missed recently, so its body is worth keeping.
  bool seen_again(const EvalCacheKey& key);
  // Keeps `entry`, replacing the least recently used one when full; answers the body it replaced
  // (none when a slot was free), which nothing holds any more.
  bytecode::Executable keep(EvalCacheEntry entry);

  void mark(WorkQueues& q) const;
  void sweep(const CompactionLists& lists);
  size_t size() const { return entries_.size(); }

 private:
  static uint64_t hash(const EvalCacheKey& key);
  void adjust_running(bytecode::Executable body, int delta);

  std::vector<EvalCacheEntry> entries_;
  std::array<uint64_t, kSeenSlots> seen_{};
  size_t seen_next_ = 0;
  uint64_t clock_ = 0;
};

}  // namespace vemla::scripts
