/*
 * Builds, copies and prints the pattern tree. A Regex owns the nodes, their extras and the child
 * arrays, so nodes link by plain pointers that last as long as the tree. A node is made first and
 * given its children afterwards through new_kids or set_kids. reverse_cats and dump go through
 * walk_pre, while try_duplicate recurses by itself.
 */
#include "vemla-safe/kallix/ir.h"

#include <algorithm>
#include <cstdio>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/kallix/compile_budget.h"

namespace kallix::ir {

// The cases come from the KALLIX_IR_KINDS list, so a kind added there gets its name here too; "?"
// is left for a value outside it.
const char* kind_name(Kind k) {
  switch (k) {
#define KALLIX_X(name) \
  case Kind::name:     \
    return #name;
    KALLIX_IR_KINDS(KALLIX_X)
#undef KALLIX_X
  }
  return "?";
}

// bytes_ grows with or without a budget. Node and child blocks are charged whole on allocation,
// extras one at a time.
void Regex::charge(size_t bytes) {
  bytes_ += bytes;
  if (budget_) budget_->charge_memory(static_cast<int64_t>(bytes));
}

Node* Regex::make(Kind k) {
  if (used_ == kBlock) {
    blocks_.push_back(std::make_unique<Node[]>(kBlock));
    charge(kBlock * sizeof(Node));
    used_ = 0;
  }
  Node* n = &blocks_.back()[used_++];
  n->kind = k;
  ++count_;
  if (has_extra(k)) {
    // The node keeps this address, so extras_ must not move its elements as it grows.
    n->x = &extras_.emplace_back();
    charge(sizeof(NodeExtra));
  }
  return n;
}

Node* Regex::copy(const Node& from) {
  Node* n = make(from.kind);
  // The assignment below overwrites n->x with the source's pointer, so the copy's own extra is
  // remembered here and then filled by value; otherwise both nodes would share one extra.
  NodeExtra* x = n->x;
  *n = from;
  if (has_extra(from.kind)) {
    n->x = x;
    *x = *from.x;
  } else {
    // Left as copied, the list would be the source's own array, and reordering one node's children
    // would reorder the other's.
    n->nkids = 0;
    n->kid_array = nullptr;
  }
  return n;
}

// Points the node at count adjacent slots. They start uninitialized, so the caller must fill them
// all before the tree is walked.
std::span<Node*> Regex::new_kids(Node* n, size_t count) {
  if (count > UINT32_MAX) vemla::engine_fault("kallix: a node has more than 2^32 children");
  // The unused tail of the current block is given up: with 4,090 of 4,096 slots taken, a request
  // for 10 opens a new block.
  if (count > kid_cap_ - kid_used_) {
    // Blocks of at least 4,096 pointers; a larger list gets a block of its own size.
    size_t cap = std::max<size_t>(4096, count);
    kid_blocks_.push_back(std::make_unique_for_overwrite<Node*[]>(cap));
    charge(cap * sizeof(Node*));
    kid_used_ = 0;
    kid_cap_ = cap;
  }
  Node** at = kid_blocks_.back().get() + kid_used_;
  kid_used_ += count;
  n->kid_array = at;
  n->nkids = static_cast<uint32_t>(count);
  return {at, count};
}

// Copies the pointers, not the nodes, so the span may be a temporary, as in try_duplicate.
void Regex::set_kids(Node* n, std::span<Node* const> kids) {
  std::span<Node*> to = new_kids(n, kids.size());
  std::copy(kids.begin(), kids.end(), to.begin());
}

// Puts concatenations that are matched backwards into the order the matcher meets them: children
// a, b, c become c, b, a. A second run would undo the first.
void reverse_cats(Node*& root) {
  auto f = [](Node*& slot, const Walker& w) {
    // Literal bytes never reach a lookbehind: no front end builds them.
    if (slot->kind == Kind::Cat && w.backwards) std::reverse(slot->kids().begin(), slot->kids().end());
  };
  walk_pre(root, Walker{}, f);
}

// Deep copy of a subtree, allocated in the given tree. A null from any child passes up through
// every level, so a caller gets a full duplicate or none; nodes made before the null stay in the
// tree's storage and count. Counting from depth 0, levels 0 to 100 are copied.
Node* try_duplicate(Regex& tree, const Node* n, size_t depth) {
  // 1. Deeper than 100 levels: nothing.
  if (depth > 100) return nullptr;
  switch (n->kind) {
    // 2. A string set is not copied.
    case Kind::StringSet:
      return nullptr;
    // 3.-5. Capture groups are never duplicated (their indexes are unique).
    case Kind::CaptureGroup:
      vemla::engine_fault("kallix: refusing to duplicate a capture group");
    case Kind::LookaroundAssertion:
    case Kind::Loop:
      if (n->has_groups()) vemla::engine_fault("kallix: cannot duplicate a node with enclosed groups");
      break;
    default:
      break;
  }
  // 6.-7. The node field for field, then its children in order.
  Node* copy = tree.copy(*n);
  if (n->nkids == 0) return copy;
  std::vector<Node*> kids;
  kids.reserve(n->nkids);
  for (const Node* k : n->kids()) {
    Node* d = try_duplicate(tree, k, depth + 1);
    if (!d) return nullptr;
    kids.push_back(d);
  }
  tree.set_kids(copy, kids);
  return copy;
}

namespace {

std::string hex(uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", c);
  return buf;
}

std::string quantifier_text(const Node* n) {
  std::string max = n->max == kInfinite ? "none" : std::to_string(n->max);
  return "Quantifier { min: " + std::to_string(n->min) + ", max: " + max + ", greedy: " + (n->greedy ? "true" : "false") +
         " }";
}

std::string bracket_text(const Node* n) {
  std::string out = std::string("BracketContents { invert: ") + (n->invert ? "true" : "false") + ", cps: [";
  const std::vector<Interval>& ivs = n->x->set.intervals();
  for (size_t i = 0; i < ivs.size(); ++i) {
    if (i) out += ", ";
    // Both ends are printed even for a single character, as in 0x61-0x61.
    out += hex(ivs[i].lo) + "-" + hex(ivs[i].hi);
  }
  return out + "] }";
}

// One line of the text form: the indentation (".." per level for the first 120 levels, then
// "(+N).. " for the levels past them) and the node's own text.
void dump_line(const Node* n, size_t depth, const std::vector<std::string>& names, std::string& out) {
  for (size_t i = 0; i < depth && i < 120; ++i) out += "..";
  if (depth > 120) out += "(+" + std::to_string(depth - 120) + ").. ";
  switch (n->kind) {
    case Kind::Char:
      // Prints the character's decimal number, so the letter a shows as '97'.
      out += "'" + std::to_string(n->chars[0]) + "'";
      break;
    case Kind::CharSet:
      out += "CharSet ";
      for (int i = 0; i < n->nchars; ++i) out += (i ? ", " : "") + hex(n->chars[i]);
      break;
    case Kind::Anchor:
      out += n->anchor == AnchorKind::StartOfLine ? "Anchor StartOfLine" : "Anchor EndOfLine";
      out += n->multiline ? " multiline=true" : " multiline=false";
      break;
    case Kind::WordBoundary:
      out += n->invert ? "WordBoundary \\B " : "WordBoundary \\b ";
      break;
    case Kind::CaptureGroup:
      out += "CaptureGroup " + std::to_string(n->id);
      if (n->id < names.size() && !names[n->id].empty()) out += " " + names[n->id];
      break;
    case Kind::BackRef: {
      out += "BackRef ";
      for (size_t i = 0; i < n->x->groups.size(); ++i) out += (i ? "|" : "") + std::to_string(n->x->groups[i]);
      out += " ";
      break;
    }
    case Kind::Bracket:
      out += "Bracket " + bracket_text(n);
      break;
    case Kind::StringSet:
      out += "StringSet count=" + std::to_string(n->x->strings.size()) + ", icase=" + (n->icase ? "true" : "false");
      break;
    case Kind::LookaroundAssertion:
      out += std::string("LookaroundAssertion ") + (n->negate ? "negative " : "positive ") +
             (n->backwards ? "backwards " : "forwards ") + std::to_string(n->start_group) + " " +
             std::to_string(n->end_group);
      break;
    case Kind::Loop:
      out += "Loop (groups " + std::to_string(n->start_group) + ".." + std::to_string(n->end_group) + ") " +
             quantifier_text(n);
      break;
    case Kind::Loop1Char:
      out += "Loop1Char " + quantifier_text(n);
      break;
    default:
      out += kind_name(n->kind);
      break;
  }
  out += '\n';
}

}  // namespace

std::string dump(const Node* root, const std::vector<std::string>& group_names) {
  std::string out;
  auto line = [&](Node*& n, const Walker& w) { dump_line(n, w.depth, group_names, out); };
  Node* r = const_cast<Node*>(root);  // the walk only reads
  walk_pre(r, Walker{}, line);
  return out;
}

}  // namespace kallix::ir
