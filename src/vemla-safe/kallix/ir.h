#pragma once
// The intermediate tree of a pattern: built by the parser, simplified by the optimizer, read by
// the emitter. Nodes and their child arrays live in a per-compile arena (`ir::Regex` owns them);
// children are arena pointers. Every flag effect (ignore case, multiline, dot-all, unicode) is
// already resolved into the nodes' fields. Capture groups carry their 0-based index,
// back-references the 1-based group numbers. Trees are at most 256 levels deep (the parser's
// bound), so the recursive walks here are bounded.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vemla-safe/kallix/code_point_set.h"

namespace kallix {
class CompileBudget;
}

namespace kallix::ir {

#define KALLIX_IR_KINDS(X)          \
  X(Empty)                          \
  X(Goal)                           \
  X(Char)                           \
  X(CharSet)                        \
  X(Cat)                            \
  X(Alt)                            \
  X(MatchAny)                       \
  X(MatchAnyExceptLineTerminator)   \
  X(Anchor)                         \
  X(WordBoundary)                   \
  X(CaptureGroup)                   \
  X(BackRef)                        \
  X(Bracket)                        \
  X(StringSet)                      \
  X(LookaroundAssertion)            \
  X(Loop)                           \
  X(Loop1Char)

enum class Kind : uint8_t {
#define KALLIX_X(name) name,
  KALLIX_IR_KINDS(KALLIX_X)
#undef KALLIX_X
};
const char* kind_name(Kind k);

enum class AnchorKind : uint8_t { StartOfLine, EndOfLine };

inline constexpr uint32_t kInfinite = UINT32_MAX;

// The payloads only some kinds carry, kept out of `Node` so that a literal character costs one
// small record.
struct NodeExtra {
  std::vector<uint32_t> groups;                // BackRef: 1-based group numbers (several for a duplicate name)
  CodePointSet set;                            // Bracket
  std::vector<std::vector<uint32_t>> strings;  // StringSet: longest first
};

// One node: 32 bytes. `Alt` is n-ary (a run of alternatives is one node, so 100,000 of them
// stay one level deep); its children are tried in order.
struct Node {
  Kind kind = Kind::Empty;
  uint8_t nchars = 0;  // Char: 1; CharSet: 0 to 4
  AnchorKind anchor = AnchorKind::StartOfLine;
  bool multiline : 1 = false;      // Anchor
  bool invert : 1 = false;         // WordBoundary, Bracket
  bool unicode_icase : 1 = false;  // WordBoundary: \w also holds U+017F and U+212A
  bool icase : 1 = false;          // BackRef, StringSet
  bool negate : 1 = false;         // LookaroundAssertion
  bool backwards : 1 = false;      // LookaroundAssertion
  bool greedy : 1 = true;          // Loop, Loop1Char
  uint32_t nkids = 0;
  union {
    uint32_t chars[4] = {0, 0, 0, 0};  // Char: chars[0]; CharSet: chars[0..nchars)
    struct {
      uint32_t min, max;                // Loop, Loop1Char (saturated to u32; kInfinite = no bound)
      uint32_t start_group, end_group;  // Loop, LookaroundAssertion: capture indexes of the body
    };
    struct {
      uint32_t id;  // CaptureGroup: 0-based index
    };
  };
  union {
    NodeExtra* x = nullptr;  // BackRef, Bracket, StringSet (leaves)
    Node** kid_array;        // Cat, Alt, CaptureGroup, LookaroundAssertion, Loop, Loop1Char
  };

  std::span<Node*> kids() { return {kid_array, nkids}; }
  std::span<Node* const> kids() const { return {kid_array, nkids}; }
  Node* body() const { return kid_array[0]; }
  bool has_groups() const { return end_group > start_group; }
};
static_assert(sizeof(Node) == 32, "an IR node is 32 bytes");

// Whether nodes of a kind carry a `NodeExtra` payload.
inline bool has_extra(Kind k) { return k == Kind::BackRef || k == Kind::Bracket || k == Kind::StringSet; }

// The tree of one pattern and the arena of its nodes and child arrays (blocks, never moved).
// Every block is charged to the compile budget's memory count.
class Regex {
 public:
  explicit Regex(CompileBudget* budget = nullptr) : budget_(budget) {}
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  Node* make(Kind k);
  // A copy of `from` (fields and payload; the children array is shared until replaced).
  Node* copy(const Node& from);
  // Gives n a fresh array of `count` children for the caller to fill.
  std::span<Node*> new_kids(Node* n, size_t count);
  // Gives n the children listed.
  void set_kids(Node* n, std::span<Node* const> kids);
  void set_kids(Node* n, std::initializer_list<Node*> kids) { set_kids(n, std::span<Node* const>(kids.begin(), kids.size())); }
  size_t node_count() const { return count_; }
  // Bytes held by the arena.
  size_t byte_size() const { return bytes_; }

  Node* root = nullptr;
  // The capture groups' names by 0-based index (empty, or one per group; "" when unnamed).
  std::vector<std::string> group_names;

 private:
  void charge(size_t bytes);

  static constexpr size_t kBlock = 1024;
  CompileBudget* budget_;
  std::vector<std::unique_ptr<Node[]>> blocks_;
  size_t used_ = kBlock;
  std::vector<std::unique_ptr<Node*[]>> kid_blocks_;
  size_t kid_used_ = 0, kid_cap_ = 0;
  size_t count_ = 0;
  size_t bytes_ = 0;
  std::deque<NodeExtra> extras_;
};

// The state a walk hands its callback: the depth (0 at the root) and whether the innermost
// enclosing lookaround is a lookbehind.
struct Walker {
  size_t depth = 0;
  bool backwards = false;
};

// Visits every node once, pre-order, children in order (a lookaround's body with `backwards`
// set to the lookaround's direction). The callback may replace the node through its slot; the
// children visited are those of the node as the callback left it.
template <class F>
void walk_pre(Node*& slot, Walker w, F& f) {
  f(slot, w);
  Node* n = slot;
  Walker inner{w.depth + 1, n->kind == Kind::LookaroundAssertion ? n->backwards : w.backwards};
  for (Node*& k : n->kids()) walk_pre(k, inner, f);
}

// The same, post-order: a node's callback runs after all its children.
template <class F>
void walk_post(Node*& slot, Walker w, F& f) {
  Node* n = slot;
  Walker inner{w.depth + 1, n->kind == Kind::LookaroundAssertion ? n->backwards : w.backwards};
  for (Node*& k : n->kids()) walk_post(k, inner, f);
  f(slot, w);
}

// Reverses every concatenation inside lookbehinds (a lookahead inside a lookbehind keeps its
// order), so the matcher can run a lookbehind's body from right to left.
void reverse_cats(Node*& root);

// A deep copy of a subtree without capture groups, or nothing when it holds a `StringSet` or is
// deeper than 100 levels below `depth`.
Node* try_duplicate(Regex& tree, const Node* n, size_t depth = 0);

// The text form of a tree: a pre-order walk, one line per node, indented with ".." per level of
// depth (past 120 levels: "(+N).. "), each node in its own form ("'97'" for the character a,
// "CharSet 0x41, 0x61", "Loop (groups 0..1) Quantifier { min: 0, max: none, greedy: true }").
std::string dump(const Node* root, const std::vector<std::string>& group_names = {});

}  // namespace kallix::ir
