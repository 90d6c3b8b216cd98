#include "vemla-safe/kallix/ir.h"

#include <algorithm>
#include <cstdio>

#include "base/fatal.h"
#include "vemla-safe/kallix/compile_budget.h"

namespace kallix::ir {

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
    n->x = &extras_.emplace_back();
    charge(sizeof(NodeExtra));
  }
  return n;
}

Node* Regex::copy(const Node& from) {
  Node* n = make(from.kind);
  NodeExtra* x = n->x;
  *n = from;
  if (has_extra(from.kind)) {
    n->x = x;
    *x = *from.x;
  } else {
    n->nkids = 0;
    n->kid_array = nullptr;
  }
  return n;
}

std::span<Node*> Regex::new_kids(Node* n, size_t count) {
  if (count > UINT32_MAX) zw::fatal("kallix: a node has more than 2^32 children");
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

void Regex::set_kids(Node* n, std::span<Node* const> kids) {
  std::span<Node*> to = new_kids(n, kids.size());
  std::copy(kids.begin(), kids.end(), to.begin());
}

void reverse_cats(Node*& root) {
  auto f = [](Node*& slot, const Walker& w) {
    // Literal bytes never reach a lookbehind: no front end builds them.
    if (slot->kind == Kind::Cat && w.backwards) std::reverse(slot->kids().begin(), slot->kids().end());
  };
  walk_pre(root, Walker{}, f);
}

Node* try_duplicate(Regex& tree, const Node* n, size_t depth) {
  // 1. Deeper than 100 levels: nothing.
  if (depth > 100) return nullptr;
  switch (n->kind) {
    // 2. A string set is not copied.
    case Kind::StringSet:
      return nullptr;
    // 3.-5. Capture groups are never duplicated (their indexes are unique).
    case Kind::CaptureGroup:
      zw::fatal("kallix: refusing to duplicate a capture group");
    case Kind::LookaroundAssertion:
    case Kind::Loop:
      if (n->has_groups()) zw::fatal("kallix: cannot duplicate a node with enclosed groups");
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

std::string cp_text(uint32_t c) {
  char buf[16];
  if (c >= 0x21 && c < 0x7F) {
    buf[0] = '\'';
    buf[1] = static_cast<char>(c);
    buf[2] = '\'';
    buf[3] = 0;
  } else {
    std::snprintf(buf, sizeof buf, "U+%04X", c);
  }
  return buf;
}

std::string quantifier_text(const Node* n) {
  char buf[64];
  if (n->max == kInfinite) std::snprintf(buf, sizeof buf, " {%u,}", n->min);
  else std::snprintf(buf, sizeof buf, " {%u,%u}", n->min, n->max);
  return std::string(buf) + (n->greedy ? " greedy" : " lazy");
}

void dump_into(const Node* n, int depth, const std::vector<std::string>& names, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += kind_name(n->kind);
  char buf[96];
  switch (n->kind) {
    case Kind::Char:
      out += " " + cp_text(n->chars[0]);
      break;
    case Kind::CharSet:
      for (int i = 0; i < n->nchars; ++i) out += " " + cp_text(n->chars[i]);
      break;
    case Kind::Anchor:
      out += n->anchor == AnchorKind::StartOfLine ? " StartOfLine" : " EndOfLine";
      if (n->multiline) out += " multiline";
      break;
    case Kind::WordBoundary:
      if (n->invert) out += " invert";
      if (n->unicode_icase) out += " unicode_icase";
      break;
    case Kind::CaptureGroup:
      std::snprintf(buf, sizeof buf, " %u", n->id);
      out += buf;
      if (n->id < names.size() && !names[n->id].empty()) out += " name=" + names[n->id];
      break;
    case Kind::BackRef:
      for (uint32_t g : n->x->groups) {
        std::snprintf(buf, sizeof buf, " %u", g);
        out += buf;
      }
      if (n->icase) out += " icase";
      break;
    case Kind::Bracket: {
      if (n->invert) out += " invert";
      size_t shown = 0;
      for (const Interval& iv : n->x->set.intervals()) {
        if (++shown > 8) {
          out += " ...";
          break;
        }
        out += " " + cp_text(iv.lo);
        if (iv.hi != iv.lo) out += "-" + cp_text(iv.hi);
      }
      break;
    }
    case Kind::StringSet:
      std::snprintf(buf, sizeof buf, " %zu strings", n->x->strings.size());
      out += buf;
      if (n->icase) out += " icase";
      break;
    case Kind::LookaroundAssertion:
      out += n->backwards ? " behind" : " ahead";
      if (n->negate) out += " negate";
      std::snprintf(buf, sizeof buf, " groups %u..%u", n->start_group, n->end_group);
      out += buf;
      break;
    case Kind::Loop:
      out += quantifier_text(n);
      if (n->has_groups()) {
        std::snprintf(buf, sizeof buf, " groups %u..%u", n->start_group, n->end_group);
        out += buf;
      }
      break;
    case Kind::Loop1Char:
      out += quantifier_text(n);
      break;
    default:
      break;
  }
  out += '\n';
  for (const Node* k : n->kids()) dump_into(k, depth + 1, names, out);
}

}  // namespace

std::string dump(const Node* root, const std::vector<std::string>& group_names) {
  std::string out;
  dump_into(root, 0, group_names, out);
  return out;
}

}  // namespace kallix::ir
