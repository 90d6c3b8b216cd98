#pragma once
// The intermediate tree of a pattern: built by the parser, simplified by the optimizer, read by
// the emitter. Nodes live in a per-compile arena (`ir::Regex` owns them); children are arena
// pointers. Every flag effect (ignore case, multiline, dot-all, unicode) is already resolved into
// the nodes' fields. Capture groups carry their 0-based index, back-references the 1-based group
// numbers. Trees are at most 256 levels deep (the parser's bound), so the recursive walks here
// are bounded.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vemla-safe/kallix/code_point_set.h"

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
  X(Loop)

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
  std::string name;                            // CaptureGroup: its name, if any
  CodePointSet set;                            // Bracket
  std::vector<std::vector<uint32_t>> strings;  // StringSet: longest first
};

struct Node {
  Kind kind = Kind::Empty;
  uint8_t nchars = 0;          // Char: 1; CharSet: 2 to 4
  AnchorKind anchor = AnchorKind::StartOfLine;
  bool multiline = false;      // Anchor
  bool invert = false;         // WordBoundary, Bracket
  bool unicode_icase = false;  // WordBoundary: \w also holds U+017F and U+212A
  bool icase = false;          // BackRef, StringSet
  bool negate = false;         // LookaroundAssertion
  bool backwards = false;      // LookaroundAssertion
  bool greedy = true;          // Loop
  uint32_t chars[4] = {0, 0, 0, 0};           // Char: chars[0]; CharSet: chars[0..nchars)
  uint32_t id = 0;                            // CaptureGroup: 0-based index; Loop: loop id
  uint32_t min = 0, max = kInfinite;          // Loop (saturated to u32; kInfinite = no bound)
  uint32_t start_group = 0, end_group = 0;    // Loop, LookaroundAssertion: groups of the body
  NodeExtra* x = nullptr;                     // BackRef, CaptureGroup, Bracket, StringSet
  std::vector<Node*> kids;  // Cat, Alt: children; CaptureGroup, Loop, LookaroundAssertion: kids[0] = body
};

// The tree of one pattern and the arena of its nodes (blocks of nodes, never moved).
class Regex {
 public:
  Node* make(Kind k) {
    if (used_ == kBlock) {
      blocks_.push_back(std::make_unique<Node[]>(kBlock));
      used_ = 0;
    }
    Node* n = &blocks_.back()[used_++];
    n->kind = k;
    ++count_;
    if (k == Kind::BackRef || k == Kind::CaptureGroup || k == Kind::Bracket || k == Kind::StringSet) {
      n->x = &extras_.emplace_back();
    }
    return n;
  }
  size_t node_count() const { return count_; }

  Node* root = nullptr;

 private:
  static constexpr size_t kBlock = 1024;
  std::vector<std::unique_ptr<Node[]>> blocks_;
  size_t used_ = kBlock;
  size_t count_ = 0;
  std::deque<NodeExtra> extras_;
};

// Reverses every concatenation inside lookbehinds (a lookahead inside a lookbehind keeps its
// order), so the matcher can run a lookbehind's body from right to left.
void reverse_lookbehinds(Node* root);

// A readable dump of the tree, one node per line, indented by depth (the tests' and
// kallix-dump's form).
std::string dump(const Node* root);

}  // namespace kallix::ir
