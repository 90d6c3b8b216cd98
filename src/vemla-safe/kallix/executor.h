#pragma once
// The backtracking executor (internal to the module; api.cpp instantiates it once per input
// kind). One attempt runs the program from a position with an explicit backtrack stack of
// 16-byte entries; only lookaround nesting recurses (at most 256 levels, the parser's bound).
// Every dispatch, back-reference and run is charged to the meter before it runs; a stop fails
// the attempt and the caller reports the stop.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/kallix/budget.h"
#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/fold.h"
#include "vemla-safe/kallix/input.h"
#include "vemla-safe/kallix/program.h"

namespace kallix {

inline constexpr uint32_t kUnset = UINT32_MAX;

struct GroupState {
  uint32_t start = kUnset;
  uint32_t end = kUnset;
};
static_assert(sizeof(GroupState) == 8, "a group state is 8 bytes");

#define KALLIX_INLINE inline __attribute__((always_inline))

#define KALLIX_ENTRY_KINDS(X)                                                          \
  X(StackFloor)         /* bottom of a run's stack */                                  \
  X(ResumeAt)           /* a: pc, b: position */                                       \
  X(RestoreGroup)       /* a: group, b: start, c: end */                               \
  X(RestoreOpen)        /* a: group, b: open position */                               \
  X(RestoreLoop)        /* a: loop id, b: iterations, c: entry position */             \
  X(EnterNonGreedyLoop) /* a: pc of the EnterLoop, b: iterations, c: position */       \
  X(GreedyCharRun)      /* a: pc of the Loop1CharBody, b: min end, c: current end */   \
  X(LazyCharRun)        /* a: pc of the Loop1CharBody, b: count, c: current end */     \
  X(TrieRetry)          /* a: pc, b: start, c: depth bound */

enum class EntryKind : uint8_t {
#define KALLIX_X(name) name,
  KALLIX_ENTRY_KINDS(KALLIX_X)
#undef KALLIX_X
};

struct Entry {
  EntryKind kind;
  uint8_t pad[3];
  uint32_t a, b, c;
};
static_assert(sizeof(Entry) == 16, "a backtrack entry is 16 bytes");

// The backtrack stack: a plain growable array whose push is a compare and a store in the
// dispatch loop, with the growth out of line.
class EntryStack {
 public:
  KALLIX_INLINE void push_back(const Entry& e) {
    if (__builtin_expect(size_ == cap_, 0)) grow();
    data_[size_++] = e;
  }
  KALLIX_INLINE Entry& back() { return data_[size_ - 1]; }
  KALLIX_INLINE void pop_back() { --size_; }
  KALLIX_INLINE size_t size() const { return size_; }
  // Cuts the stack back to n entries (n <= size()).
  void resize(size_t n) { size_ = n; }
  void reserve(size_t n) {
    while (cap_ < n) grow();
  }
  size_t capacity() const { return cap_; }
  void swap(EntryStack& other) {
    data_.swap(other.data_);
    std::swap(size_, other.size_);
    std::swap(cap_, other.cap_);
  }
  // Gives the memory back (the stack is empty afterwards).
  void release() {
    data_.reset();
    size_ = cap_ = 0;
  }

 private:
  __attribute__((noinline)) void grow() {
    size_t cap = cap_ ? cap_ * 2 : 64;
    std::unique_ptr<Entry[]> bigger(new Entry[cap]);
    std::copy(data_.get(), data_.get() + size_, bigger.get());
    data_ = std::move(bigger);
    cap_ = cap;
  }
  std::unique_ptr<Entry[]> data_;
  size_t size_ = 0, cap_ = 0;
};

inline bool is_word_char(uint32_t c, bool unicode_icase) {
  return (c < 0x80 && ((c | 0x20) - 'a' < 26 || c - '0' < 10 || c == '_')) ||
         (unicode_icase && (c == 0x017F || c == 0x212A));
}

// The working memory of an executor: the backtrack stack and the per-group and per-loop arrays.
// A match call borrows one (api.cpp keeps one per thread between calls) and the executor resets
// it instead of allocating its own, so a call allocates nothing once the memory has grown to what
// the programs need.
struct ExecMemory {
  EntryStack stack;
  std::vector<GroupState> groups;
  std::vector<uint32_t> opens;
  std::vector<uint32_t> loop_count;
  std::vector<uint32_t> loop_entry;
  std::vector<GroupState> scratch;
};

template <class In>
class Executor {
 public:
  // Runs on `memory` for its lifetime (the arrays are taken over, reset, and handed back).
  Executor(const Compiled& re, In in, const ExecBudget& budget, ExecMemory& memory)
      : re_(re),
        p_(re.program),
        in_(in),
        meter_(budget),
        memory_(memory),
        groups_(memory.groups),
        opens_(memory.opens),
        loop_count_(memory.loop_count),
        loop_entry_(memory.loop_entry),
        scratch_(memory.scratch) {
    exchange_memory();
    stack_.resize(0);
    scratch_.clear();
    groups_.assign(re.groups, GroupState{});
    opens_.assign(re.groups, kUnset);
    loop_count_.assign(re.loops, 0);
    loop_entry_.assign(re.loops, kUnset);
    stack_.reserve(64);
  }
  ~Executor() { exchange_memory(); }

  // Starts another match call on the same memory: a fresh meter over `budget` and the input
  // (whose text may have moved); what a previous match left behind (open positions, loop
  // counts, skipped units) is cleared as the constructor clears it.
  void restart(In in, const ExecBudget& budget) {
    in_ = in;
    meter_ = Meter(budget);
    skipped_ = 0;
    stack_.resize(0);
    scratch_.clear();
    std::fill(opens_.begin(), opens_.end(), kUnset);
    std::fill(loop_count_.begin(), loop_count_.end(), 0);
    std::fill(loop_entry_.begin(), loop_entry_.end(), kUnset);
  }
  // A fresh meter over `budget` for another match call over the same input that uses nothing
  // else of the executor's state (the search of a whole-run program).
  void restart_meter(const ExecBudget& budget) {
    meter_ = Meter(budget);
    skipped_ = 0;
  }
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  Meter& meter() { return meter_; }
  const std::vector<GroupState>& groups() const { return groups_; }
  uint32_t run_reach() const { return run_reach_; }

  // One attempt at `start`; on a match, `end` and the group states hold it.
  bool attempt(uint32_t start, uint32_t& end) {
    for (GroupState& g : groups_) g = GroupState{};
    run_reach_ = start;
    attempt_start_ = start;
    return run<false>(0, start, end);
  }

  // Charges skipped start positions (1 step per 64 units); false when the meter stopped.
  bool charge_skip(uint64_t units) {
    skipped_ += units;
    if (skipped_ < 64) return true;
    uint64_t n = skipped_ / 64;
    skipped_ %= 64;
    return meter_.charge(n, live_entries());
  }

 private:
  // Takes the borrowed backtrack stack (and, called again, hands it back); the smaller arrays are
  // used where they are.
  void exchange_memory() { stack_.swap(memory_.stack); }

  template <bool Back>
  KALLIX_INLINE bool read(uint32_t& pos, uint32_t& c) const {
    return Back ? in_.prev(pos, c) : in_.next(pos, c);
  }

  KALLIX_INLINE bool char_matches(const Insn& in, uint32_t c) const { return single_char_matches(p_, in, c); }

  // The literal character that the run at `pc` must be followed by, behind capture group bounds;
  // kNoFollower when something else follows.
  static constexpr uint32_t kNoFollower = UINT32_MAX;
  KALLIX_INLINE uint32_t follower_char(uint32_t pc) const {
    const Insn* insns = p_.insns.data();
    const size_t size = p_.insns.size();
    size_t at = pc + 2;
    while (at < size && (insns[at].op == Op::EndCaptureGroup || insns[at].op == Op::BeginCaptureGroup)) ++at;
    return at < size && insns[at].op == Op::Char ? insns[at].a : kNoFollower;
  }

  // Backtrack entries alive for the meter's stack bound; the group states saved around running
  // lookaround bodies count as half an entry each (8 bytes beside 16).
  KALLIX_INLINE uint64_t live_entries() const { return stack_.size() + scratch_.size() / 2; }

  KALLIX_INLINE bool push(EntryKind k, uint32_t a, uint32_t b, uint32_t c) {
    stack_.push_back(Entry{k, {0, 0, 0}, a, b, c});
    return true;
  }

  KALLIX_INLINE void set_group(uint32_t g, uint32_t start, uint32_t end) {
    push(EntryKind::RestoreGroup, g, groups_[g].start, groups_[g].end);
    groups_[g] = GroupState{start, end};
  }

  // The loop head shared by EnterLoop and LoopAgain: enter another iteration, leave, or fail
  // (an iteration past the minimum that consumed nothing ends the path). `at` is the loop's
  // EnterLoop; the result is the next pc, or UINT32_MAX to fail.
  uint32_t next_loop_iteration(const LoopFields& f, uint32_t pos, uint32_t at) {
    const uint16_t id = f.loop_id;
    const uint32_t n = loop_count_[id], e = loop_entry_[id];
    if (n > f.min_iters && e == pos) return UINT32_MAX;
    if (n >= f.max_iters) return n >= f.min_iters ? f.exit : UINT32_MAX;
    const uint32_t next = n == UINT32_MAX ? n : n + 1;
    if (n < f.min_iters) {
      push(EntryKind::RestoreLoop, id, n, e);
      loop_count_[id] = next;
      loop_entry_[id] = pos;
      return at + 1;
    }
    if (f.greedy) {
      // Enter the body first; leave the loop on backtrack.
      push(EntryKind::ResumeAt, f.exit, pos, 0);
      push(EntryKind::RestoreLoop, id, n, e);
      loop_count_[id] = next;
      loop_entry_[id] = pos;
      return at + 1;
    }
    // Lazy: leave first; one more iteration on backtrack.
    push(EntryKind::RestoreLoop, id, n, e);
    loop_entry_[id] = pos;
    push(EntryKind::EnterNonGreedyLoop, at, n, pos);
    return f.exit;
  }

  const LoopFields& loop_of(uint32_t enter_pc, const char* what) const {
    const Insn& in = p_.insns[enter_pc];
    if (in.op != Op::EnterLoop) vemla::engine_fault(what);
    return p_.loops[in.a];
  }

  // The byte instructions ByteSet2..4 and ByteSeq1..16: no front end emits them, and they read
  // one-byte units only. Out of line, to keep the dispatch loop small.
  template <bool Back>
  __attribute__((noinline)) bool match_bytes(const Insn& in, uint32_t& pos) const {
    if (sizeof(typename In::Unit) != 1) vemla::engine_fault("kallix: byte instructions are not matched on 16-bit input");
    if (in.op == Op::ByteSet2 || in.op == Op::ByteSet3 || in.op == Op::ByteSet4) {
      if (Back ? pos == 0 : pos >= in_.n) return false;
      uint32_t b = Back ? in_.s[pos - 1] : in_.s[pos];
      uint32_t count = static_cast<uint32_t>(in.op) - static_cast<uint32_t>(Op::ByteSet2) + 2;
      for (uint32_t k = 0; k < count; ++k) {
        if (b == ((in.a >> (8 * k)) & 0xFF)) {
          pos = Back ? pos - 1 : pos + 1;
          return true;
        }
      }
      return false;
    }
    uint32_t len = byte_seq_length(in.op);
    if (len == 0) vemla::engine_fault("kallix: executor met an unknown instruction");
    if (Back ? pos < len : in_.n - pos < len) return false;
    uint32_t at = Back ? pos - len : pos;
    for (uint32_t k = 0; k < len; ++k) {
      if (in_.s[at + k] != p_.bytes[in.a + k]) return false;
    }
    pos = Back ? at : at + len;
    return true;
  }

  template <bool Back>
  bool backref(const Insn& in, uint32_t& pos) {
    const std::vector<uint32_t>& list = p_.backref_lists[in.a];
    const GroupState* g = nullptr;
    for (uint32_t i : list) {
      if (i < groups_.size() && groups_[i].end != kUnset) {
        g = &groups_[i];
        break;
      }
    }
    if (!g) return true;  // a group that took no part matches empty
    uint32_t len = g->end - g->start;
    if (!meter_.charge(len, live_entries())) return false;
    uint32_t at;
    if (Back) {
      if (pos < len) return false;
      at = pos - len;
    } else {
      if (in_.n - pos < len) return false;
      at = pos;
    }
    if (!(in.flags & kIcase)) {
      for (uint32_t i = 0; i < len; ++i) {
        if (in_.s[at + i] != in_.s[g->start + i]) return false;
      }
    } else {
      bool unicode = re_.flags.unicode;
      uint32_t x = at, y = g->start, xe = at + len, ye = g->end;
      while (x < xe && y < ye) {
        uint32_t a = 0, b = 0;
        in_.next(x, a);
        in_.next(y, b);
        if (a != b && fold(a, unicode) != fold(b, unicode)) return false;
      }
      if (x != xe || y != ye) return false;
    }
    pos = Back ? at : at + len;
    return true;
  }

  // Walks the trie from pos; pushes the deepest accepting end below `bound` characters.
  template <bool Back>
  bool string_set(uint32_t pc, uint32_t start, uint32_t bound, uint32_t& pos) {
    const Insn& in = p_.insns[pc];
    const Trie& t = p_.tries[in.a];
    bool icase = in.flags & kIcase;
    uint32_t node = 0, depth = 0, p = start, best_pos = 0, best_depth = 0, c = 0;
    bool found = false;
    while (depth < bound) {
      if (!read<Back>(p, c)) break;
      if (icase) c = simple_fold(c);
      node = t.step(node, c);
      if (node == UINT32_MAX) break;
      ++depth;
      if (t.nodes[node].accept) {
        found = true;
        best_pos = p;
        best_depth = depth;
      }
    }
    if (!meter_.charge(depth, live_entries())) return false;
    if (!found) return false;
    if (best_depth > 1) push(EntryKind::TrieRetry, pc, start, best_depth);
    pos = best_pos;
    return true;
  }

  template <bool Back>
  bool run(uint32_t pc, uint32_t pos, uint32_t& end);

  const Compiled& re_;
  const Program& p_;
  In in_;
  Meter meter_;
  ExecMemory& memory_;
  EntryStack stack_;
  std::vector<GroupState>& groups_;
  std::vector<uint32_t>& opens_;
  std::vector<uint32_t>& loop_count_;
  std::vector<uint32_t>& loop_entry_;
  std::vector<GroupState>& scratch_;  // group states saved around lookaround bodies
  uint32_t run_reach_ = 0;
  uint32_t attempt_start_ = 0;
  uint64_t skipped_ = 0;
};

template <class In>
template <bool Back>
bool Executor<In>::run(uint32_t pc, uint32_t pos, uint32_t& end) {
  const size_t floor = stack_.size();
  push(EntryKind::StackFloor, 0, 0, 0);
  const Insn* insns = p_.insns.data();
  for (;;) {
    if (__builtin_expect(!meter_.charge(1, live_entries()), 0)) goto fail;
    {
      const Insn& in = insns[pc];
      switch (in.op) {
        case Op::Char:
        case Op::CharSet:
        case Op::Bracket:
        case Op::AsciiBracket:
        case Op::MatchAny:
        case Op::MatchAnyExceptLineTerminator: {
          uint32_t c = 0;
          if (!read<Back>(pos, c) || !char_matches(in, c)) goto fail;
          ++pc;
          continue;
        }
        case Op::StartOfLine: {
          if (pos == 0) {
            ++pc;
            continue;
          }
          uint32_t q = pos, c = 0;
          if ((in.flags & kMultiline) && in_.prev(q, c) && is_line_terminator(c)) {
            ++pc;
            continue;
          }
          goto fail;
        }
        case Op::EndOfLine: {
          if (pos == in_.n) {
            ++pc;
            continue;
          }
          uint32_t q = pos, c = 0;
          if ((in.flags & kMultiline) && in_.next(q, c) && is_line_terminator(c)) {
            ++pc;
            continue;
          }
          goto fail;
        }
        case Op::WordBoundary:
        case Op::WordBoundaryUnicodeICase: {
          bool ui = in.op == Op::WordBoundaryUnicodeICase;
          uint32_t q = pos, c = 0;
          bool a = in_.prev(q, c) && is_word_char(c, ui);
          q = pos;
          bool b = in_.next(q, c) && is_word_char(c, ui);
          if ((a != b) == ((in.flags & kInvert) != 0)) goto fail;
          ++pc;
          continue;
        }
        case Op::BeginCaptureGroup:
          push(EntryKind::RestoreOpen, in.a, opens_[in.a], 0);
          opens_[in.a] = pos;
          ++pc;
          continue;
        case Op::EndCaptureGroup: {
          uint32_t o = opens_[in.a];
          set_group(in.a, o < pos ? o : pos, o < pos ? pos : o);
          ++pc;
          continue;
        }
        case Op::ResetCaptureGroup:
          if (groups_[in.a].end != kUnset || groups_[in.a].start != kUnset) set_group(in.a, kUnset, kUnset);
          ++pc;
          continue;
        case Op::BackRef:
          if (!backref<Back>(in, pos)) goto fail;
          ++pc;
          continue;
        case Op::Jump:
          pc = in.a;
          continue;
        case Op::Alt:
          // A primary branch that cannot read the next character (or the end) fails at once.
          if (!Back && in.b != 0) {
            uint32_t q = pos, c = 0;
            if (!in_.next(q, c) || (c < 128 && !p_.alt_guards[in.b - 1].contains(c))) {
              pc = in.a;
              continue;
            }
          }
          push(EntryKind::ResumeAt, in.a, pos, 0);
          ++pc;
          continue;
        case Op::Lookahead:
        case Op::Lookbehind: {
          size_t saved = scratch_.size();
          if (!meter_.charge(in.c - in.b, live_entries())) goto fail;
          for (uint32_t g = in.b; g < in.c; ++g) scratch_.push_back(groups_[g]);
          uint32_t body_end;
          bool matched = in.op == Op::Lookbehind ? run<true>(pc + 1, pos, body_end) : run<false>(pc + 1, pos, body_end);
          if (meter_.stopped()) {
            scratch_.resize(saved);
            goto fail;
          }
          if (in.flags & kNegate) {
            for (uint32_t g = in.b; g < in.c; ++g) groups_[g] = scratch_[saved + (g - in.b)];
            scratch_.resize(saved);
            if (matched) goto fail;
          } else {
            if (!matched) {
              scratch_.resize(saved);
              goto fail;
            }
            // The body's captures stay; backtracking past the assertion puts the old ones back.
            for (uint32_t g = in.b; g < in.c; ++g) {
              const GroupState& old = scratch_[saved + (g - in.b)];
              if (old.start != groups_[g].start || old.end != groups_[g].end) {
                push(EntryKind::RestoreGroup, g, old.start, old.end);
              }
            }
            scratch_.resize(saved);
            if (!meter_.charge(in.c - in.b, live_entries())) goto fail;
          }
          pc = in.a;
          continue;
        }
        case Op::Goal:
          end = pos;
          stack_.resize(floor);
          return true;
        case Op::EnterLoop: {
          const LoopFields& f = p_.loops[in.a];
          // Entered from outside: the count starts again (the old one comes back on backtrack).
          push(EntryKind::RestoreLoop, f.loop_id, loop_count_[f.loop_id], loop_entry_[f.loop_id]);
          loop_count_[f.loop_id] = 0;
          uint32_t next = next_loop_iteration(f, pos, pc);
          if (next == UINT32_MAX) goto fail;
          pc = next;
          continue;
        }
        case Op::LoopAgain: {
          const LoopFields& f = loop_of(in.a, "kallix: LoopAgain should refer to an EnterLoop");
          uint32_t next = next_loop_iteration(f, pos, in.a);
          if (next == UINT32_MAX) goto fail;
          pc = next;
          continue;
        }
        case Op::Loop1CharBody: {
          const RunFields& f = p_.runs[in.a];
          const Insn& m = insns[pc + 1];
          uint32_t start = pos, n = 0, c = 0;
          while (n < f.min_iters) {
            uint32_t q = pos;
            if (!read<Back>(q, c) || !char_matches(m, c)) break;
            pos = q;
            ++n;
          }
          uint32_t scanned = Back ? start - pos : pos - start;
          if (n < f.min_iters) {
            meter_.charge(scanned, live_entries());
            goto fail;
          }
          if (f.greedy) {
            uint32_t stop = pos;
            while (n < f.max_iters) {
              uint32_t q = pos;
              if (!read<Back>(q, c) || !char_matches(m, c)) break;
              pos = q;
              ++n;
            }
            scanned = Back ? start - pos : pos - start;
            if (!meter_.charge(scanned, live_entries())) goto fail;
            if (pc == p_.leading_run_pc && !Back) run_reach_ = pos;
            if (pos != stop && !f.possessive) push(EntryKind::GreedyCharRun, pc, stop, pos);
          } else {
            if (!meter_.charge(scanned, live_entries())) goto fail;
            if (pc == p_.leading_run_pc && !Back) run_reach_ = pos;
            if (n < f.max_iters) push(EntryKind::LazyCharRun, pc, n, pos);
          }
          pc += 2;
          continue;
        }
        case Op::StringSet:
          if (!string_set<Back>(pc, pos, UINT32_MAX, pos)) goto fail;
          ++pc;
          continue;
        case Op::JustFail:
          goto fail;
        default:
          // The byte instructions (no front end emits them) and anything unknown.
          if (!match_bytes<Back>(in, pos)) goto fail;
          ++pc;
          continue;
      }
    }
  fail:
    // Backtrack: undo entries down to the next place to resume.
    for (;;) {
      Entry& e = stack_.back();
      switch (e.kind) {
        case EntryKind::StackFloor:
          stack_.pop_back();
          return false;
        case EntryKind::ResumeAt:
          pc = e.a;
          pos = e.b;
          stack_.pop_back();
          break;
        case EntryKind::RestoreGroup:
          groups_[e.a] = GroupState{e.b, e.c};
          stack_.pop_back();
          continue;
        case EntryKind::RestoreOpen:
          opens_[e.a] = e.b;
          stack_.pop_back();
          continue;
        case EntryKind::RestoreLoop:
          loop_count_[e.a] = e.b;
          loop_entry_[e.a] = e.c;
          stack_.pop_back();
          continue;
        case EntryKind::EnterNonGreedyLoop: {
          // One more iteration of a lazy loop; the RestoreLoop below puts the state back.
          uint32_t at = e.a, n = e.b, p = e.c;
          stack_.pop_back();
          if (meter_.stopped()) continue;
          const LoopFields& f = loop_of(at, "kallix: EnterNonGreedyLoop must point at an EnterLoop");
          loop_count_[f.loop_id] = n == UINT32_MAX ? n : n + 1;
          loop_entry_[f.loop_id] = p;
          pc = at + 1;
          pos = p;
          break;
        }
        case EntryKind::GreedyCharRun: {
          if (meter_.stopped()) {
            stack_.pop_back();
            continue;
          }
          // Give back one character (a pair is one character), never past the min end.
          uint32_t cur = e.c, c = 0;
          if (Back) {
            in_.next(cur, c);
            if (cur > e.b) cur = e.b;
          } else {
            in_.prev(cur, c);
            if (cur < e.b) cur = e.b;
            // Before a literal character (behind group bounds, which read nothing), the ends
            // where the next character is another one fail at once: give those back together,
            // charged one step each as the attempts they replace.
            if (const uint32_t want = follower_char(e.a); want != kNoFollower) {
              uint32_t skipped = 0;
              for (;;) {
                uint32_t q = cur, d = 0;
                if (cur == e.b || (in_.next(q, d) && d == want)) break;
                in_.prev(cur, c);
                if (cur < e.b) cur = e.b;
                ++skipped;
              }
              if (skipped != 0 && !meter_.charge(skipped, live_entries())) {
                stack_.pop_back();
                continue;
              }
            }
          }
          pc = e.a + 2;
          pos = cur;
          if (cur == e.b) stack_.pop_back();
          else e.c = cur;
          break;
        }
        case EntryKind::LazyCharRun: {
          if (meter_.stopped()) {
            stack_.pop_back();
            continue;
          }
          // Take one more character on demand.
          const RunFields& f = p_.runs[insns[e.a].a];
          uint32_t q = e.c, c = 0;
          if (e.a == p_.leading_run_pc && !Back && e.c > run_reach_) run_reach_ = e.c;
          if (!meter_.charge(1, live_entries()) || !read<Back>(q, c) || !char_matches(insns[e.a + 1], c)) {
            stack_.pop_back();
            continue;
          }
          uint32_t n = e.b + 1;
          pc = e.a + 2;
          pos = q;
          if (n < f.max_iters) {
            e.b = n;
            e.c = q;
          } else {
            stack_.pop_back();
          }
          break;
        }
        case EntryKind::TrieRetry: {
          uint32_t rpc = e.a, start = e.b, bound = e.c - 1;
          stack_.pop_back();
          if (meter_.stopped()) continue;
          uint32_t q;
          if (!string_set<Back>(rpc, start, bound, q)) continue;
          pc = rpc + 1;
          pos = q;
          break;
        }
      }
      break;
    }
  }
}

}  // namespace kallix
