#pragma once
// The matcher program: a vector of 16-byte instructions run from index 0, jumps by instruction
// index; larger payloads (character sets, classes, loop fields, back-reference lists, string
// tries) live in side tables. A program is immutable once emitted and shared read-only by every
// match of its `Regex`.

#include <cstdint>
#include <string>
#include <vector>

#include "vemla-safe/kallix/code_point_set.h"

namespace kallix {

#define KALLIX_OPS(X)                                                                      \
  X(Char)         /* a: the character */                                                   \
  X(CharSet)      /* a: index into char_sets */                                            \
  X(Bracket)      /* a: index into classes; flag kInvert */                                \
  X(Any)                                                                                   \
  X(AnyExceptLineTerminator)                                                               \
  X(AssertStart)  /* flag kMultiline */                                                    \
  X(AssertEnd)    /* flag kMultiline */                                                    \
  X(WordBoundary) /* flags kInvert, kUnicodeIcase */                                       \
  X(Open)         /* a: group (0-based) */                                                 \
  X(Close)        /* a: group */                                                           \
  X(BackRef)      /* a: index into backref_lists; flag kIcase */                           \
  X(Jump)         /* a: target */                                                          \
  X(Split)        /* a: tried first, b: tried on backtrack */                              \
  X(Look)         /* a: continuation after LookEnd, b..c: groups of the body; flags */      \
  X(LookEnd)                                                                               \
  X(LoopEnter)    /* a: loop id */                                                         \
  X(LoopHead)     /* a: loop id, b: exit, c: index into loops */                           \
  X(LoopIter)     /* a: loop id; starts one iteration */                                   \
  X(LoopBack)     /* a: loop id, b: LoopHead, c: index into loops */                       \
  X(ClearGroups)  /* a..b: groups reset at each iteration */                               \
  X(Run)          /* a: index into loops; the next instruction is the character matched */ \
  X(StringSet)    /* a: index into tries; flag kIcase */                                   \
  X(Goal)

enum class Op : uint8_t {
#define KALLIX_X(name) name,
  KALLIX_OPS(KALLIX_X)
#undef KALLIX_X
};
const char* op_name(Op op);

enum InsnFlag : uint8_t {
  kInvert = 1,
  kMultiline = 2,
  kUnicodeIcase = 4,
  kIcase = 8,
  kNegate = 16,
  kBackwards = 32,
};

struct Insn {
  Op op;
  uint8_t flags;
  uint16_t reserved;
  uint32_t a, b, c;
};
static_assert(sizeof(Insn) == 16, "an instruction is a 16-byte record");

struct LoopFields {
  uint32_t min, max;  // max kInfinite: unbounded
  bool greedy;
};

// A class: its set, with an ASCII bitmap for the common case.
struct ClassTable {
  uint64_t ascii[2] = {0, 0};
  std::vector<Interval> ranges;
  bool contains(uint32_t c) const {
    if (c < 128) return (ascii[c >> 6] >> (c & 63)) & 1;
    size_t lo = 0, hi = ranges.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (ranges[mid].hi < c) lo = mid + 1;
      else hi = mid;
    }
    return lo < ranges.size() && ranges[lo].lo <= c;
  }
};

// A trie of the strings of a v-flag class: node 0 is the root; each node's edges are sorted by
// character.
struct Trie {
  struct Node {
    uint32_t first_edge = 0, edge_count = 0;
    bool accept = false;
  };
  struct Edge {
    uint32_t c;
    uint32_t to;
  };
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  uint32_t max_depth = 0;
  // Child of node n by character c, or UINT32_MAX.
  uint32_t step(uint32_t n, uint32_t c) const {
    const Node& nd = nodes[n];
    size_t lo = nd.first_edge, hi = nd.first_edge + nd.edge_count;
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (edges[mid].c < c) lo = mid + 1;
      else hi = mid;
    }
    return (lo < nd.first_edge + nd.edge_count && edges[lo].c == c) ? edges[lo].to : UINT32_MAX;
  }
};

// Where a match can begin: only at position 0, and/or only at a character of `first`.
struct StartHint {
  bool anchored_start = false;
  bool has_first = false;
  ClassTable first;  // possible first characters (in reading order), when has_first
  std::string prefix;  // ASCII literal prefix every match begins with (may be empty)
};

struct Program {
  std::vector<Insn> insns;
  std::vector<uint32_t> char_sets;  // 4 per CharSet: the characters, unused slots repeat the first
  std::vector<ClassTable> classes;
  std::vector<LoopFields> loops;
  std::vector<std::vector<uint32_t>> backref_lists;  // 1-based group numbers
  std::vector<Trie> tries;
  StartHint hint;
  // The program begins with an unbounded single-character run, greedy or lazy (/.*x/): after a failed
  // attempt the scan may skip to the run's reach.
  bool leading_run = false;

  size_t byte_size() const;
  std::string listing() const;
};

}  // namespace kallix
