/*
 * Rewrites a tree within its own arena, either by changing a node's fields or by putting another
 * node in its slot. `optimize` hands each pass to `run_pass`, which walks from `tree.root`;
 * children come before parents, so a parent's rewrite sees what its children have become. The
 * passes share no state but the tree, where an empty `CharSet` is the sign of a part that can't
 * match.
 */
#include "vemla-safe/kallix/optimizer.h"

#include <algorithm>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace kallix::optimizer {
namespace {

using ir::Kind;
using ir::Node;

bool is_full_set(const CodePointSet& s) {
  return s.intervals().size() == 1 && s.intervals()[0].lo == 0 && s.intervals()[0].hi == kMaxCodePoint;
}

// Whether a node can match no character at all.
bool matches_nothing(const Node* n) {
  // Looks at this node alone: a Cat holding an empty class gives false until remove_impossible has
  // put an empty CharSet in its place.
  switch (n->kind) {
    case Kind::CharSet:
      return n->nchars == 0;
    case Kind::Bracket:
      return n->invert ? is_full_set(n->x->set) : n->x->set.empty();
    default:
      return false;
  }
}

bool has_capture(const Node* n) {
  if (n->kind == Kind::CaptureGroup) return true;
  for (const Node* k : n->kids()) {
    if (has_capture(k)) return true;
  }
  return false;
}

Node* empty_char_set(ir::Regex& tree) { return tree.make(Kind::CharSet); }

// The size check of unrolling: at most `budget` nodes, no loop anywhere.
bool small_loop_free(const Node* n, uint32_t& budget) {
  // The count is shared by the whole recursion: starting from 256, the 257th node finds 0 and
  // fails.
  if (budget == 0) return false;
  --budget;
  if (n->kind == Kind::Loop || n->kind == Kind::Loop1Char) return false;
  for (const Node* k : n->kids()) {
    if (!small_loop_free(k, budget)) return false;
  }
  return true;
}

}  // namespace

bool simplify_bracket(ir::Regex& tree, Node*& slot) {
  Node* n = slot;
  if (n->kind != Kind::Bracket) return false;
  const std::vector<Interval>& ivs = n->x->set.intervals();
  // Four characters are all a CharSet has room for. An inverted class such as [^a] can't take this
  // path, since its set lists what must not match.
  if (!n->invert && n->x->set.size() < 5) {
    Node* set = tree.make(Kind::CharSet);
    for (const Interval& iv : ivs) {
      for (uint32_t c = iv.lo; c <= iv.hi; ++c) set->chars[set->nchars++] = c;
    }
    slot = set;
    return true;
  }
  // The complement's intervals: a gap before the first, between each two, after the last.
  size_t own = ivs.size();
  size_t complement = own == 0 ? 1 : (own - 1) + (ivs.front().lo > 0) + (ivs.back().hi < kMaxCodePoint);
  // An equal count must not flip, or the next walk would flip it back and run_pass would never
  // settle.
  if (complement >= own) return false;
  n->x->set = n->x->set.inverted();
  n->invert = !n->invert;
  // A class that has just lost `invert` may now be small enough for a CharSet, which the next walk
  // makes.
  return true;
}

bool flatten_cat(ir::Regex& tree, Node*& slot) {
  Node* n = slot;
  if (n->kind != Kind::Cat) return false;
  if (n->nkids == 0) {
    slot = tree.make(Kind::Empty);
    return true;
  }
  if (n->nkids == 1) {
    slot = n->body();
    return true;
  }
  bool nested = false;
  for (const Node* k : n->kids()) nested |= k->kind == Kind::Cat;
  if (!nested) return false;
  size_t count = 0;
  for (const Node* k : n->kids()) count += k->kind == Kind::Cat ? k->nkids : 1;
  // Taken before new_kids gives n another array; the old one stays readable in the arena.
  std::span<Node* const> old = n->kids();
  std::span<Node*> flat = tree.new_kids(n, count);
  size_t at = 0;
  for (Node* k : old) {
    if (k->kind == Kind::Cat) {
      for (Node* g : k->kids()) flat[at++] = g;
    } else {
      flat[at++] = k;
    }
  }
  return true;
}

bool unroll_loop(ir::Regex& tree, Node*& slot) {
  Node* n = slot;
  // Groups are ruled out first because try_duplicate is meant for subtrees without them.
  if (n->kind != Kind::Loop || n->has_groups() || n->min < 1 || n->min > 5) return false;
  uint32_t size_budget = 256;
  if (!small_loop_free(n->body(), size_budget)) return false;
  std::vector<Node*> copies;
  for (uint32_t i = 0; i < n->min; ++i) {
    Node* copy = ir::try_duplicate(tree, n->body());
    // n is still untouched here, so giving up leaves the tree as it was.
    if (!copy) return false;  // the copies made so far stay unused in the arena
    copies.push_back(copy);
  }
  if (n->max != n->min) {
    // The rest of the loop: max - min more iterations (unbounded stays unbounded).
    if (n->max != ir::kInfinite) n->max -= n->min;
    // Must follow the subtraction, which needs the old minimum: a{2,4} gives a, a and Loop{0,2}. A
    // minimum of 0 also keeps later walks from unrolling the rest again.
    n->min = 0;
    copies.push_back(n);
  }
  Node* cat = tree.make(Kind::Cat);
  tree.set_kids(cat, copies);
  slot = cat;
  return true;
}

bool single_char_loop(ir::Regex&, Node*& slot) {
  Node* n = slot;
  if (n->kind != Kind::Loop) return false;
  const Node* b = n->body();
  bool one_char = false;
  switch (b->kind) {
    case Kind::Char:
    case Kind::MatchAny:
    case Kind::MatchAnyExceptLineTerminator:
      one_char = true;
      break;
    case Kind::CharSet:
    case Kind::Bracket:
      // An empty class stays under a plain Loop, the only loop kind that remove_impossible looks
      // at.
      one_char = !matches_nothing(b);
      break;
    default:
      break;
  }
  if (!one_char) return false;
  // The body is a leaf by now, so a non-empty group range would mean an inconsistent tree.
  if (n->has_groups()) vemla::engine_fault("kallix: a single-character loop should have no enclosed groups");
  n->kind = Kind::Loop1Char;
  return true;
}

bool remove_empty(ir::Regex& tree, Node*& slot) {
  Node* n = slot;
  switch (n->kind) {
    case Kind::Cat: {
      if (std::none_of(n->kids().begin(), n->kids().end(), [](const Node* k) { return k->kind == Kind::Empty; })) {
        return false;
      }
      std::vector<Node*> kept;
      for (Node* k : n->kids()) {
        if (k->kind != Kind::Empty) kept.push_back(k);
      }
      if (kept.size() == n->nkids) return false;
      if (kept.empty()) slot = tree.make(Kind::Empty);
      else if (kept.size() == 1) slot = kept[0];
      else tree.set_kids(n, kept);
      return true;
    }
    case Kind::Alt:
      // One alternative that isn't Empty keeps them all: in (?:|a) the Empty is a real choice,
      // tried first.
      for (const Node* k : n->kids()) {
        if (k->kind != Kind::Empty) return false;
      }
      slot = tree.make(Kind::Empty);
      return true;
    case Kind::LookaroundAssertion:
      // A negative lookaround of Empty always fails, so replacing it by Empty would turn a failure
      // into a match.
      if (n->negate || n->body()->kind != Kind::Empty) return false;
      slot = tree.make(Kind::Empty);
      return true;
    case Kind::Loop:
      // (a){0} stays because it encloses a group. a{0} is already a Loop1Char when optimize gets
      // here, so it stays too.
      if (n->body()->kind != Kind::Empty && !(n->max == 0 && !n->has_groups())) return false;
      slot = tree.make(Kind::Empty);
      return true;
    default:
      return false;
  }
}

bool remove_impossible(ir::Regex& tree, Node*& slot) {
  Node* n = slot;
  switch (n->kind) {
    case Kind::Loop:
      // With a minimum of 0 the loop can still match by running no iterations.
      if (n->has_groups() || n->min < 1 || !matches_nothing(n->body()) || has_capture(n->body())) return false;
      slot = empty_char_set(tree);
      return true;
    case Kind::Cat: {
      bool any = false;
      for (const Node* k : n->kids()) any |= matches_nothing(k);
      // One impossible child sinks the whole Cat. In (?:[])+x the loop turns into an empty CharSet
      // first, then the Cat around it, all in one walk.
      if (!any || has_capture(n)) return false;
      slot = empty_char_set(tree);
      return true;
    }
    case Kind::Alt: {
      bool any = false;
      for (const Node* k : n->kids()) any |= matches_nothing(k);
      // A group in any alternative, even a possible one, keeps the whole Alt as it is.
      if (!any || has_capture(n)) return false;
      std::vector<Node*> kept;
      for (Node* k : n->kids()) {
        if (!matches_nothing(k)) kept.push_back(k);
      }
      if (kept.empty()) slot = empty_char_set(tree);
      else if (kept.size() == 1) slot = kept[0];
      else tree.set_kids(n, kept);
      return true;
    }
    default:
      return false;
  }
}

bool run_pass(ir::Regex& tree, Pass pass, CompileBudget* budget) {
  for (;;) {
    bool changed = false, ok = true;
    auto visit = [&](Node*& slot, const ir::Walker&) {
      // walk_post can't be cut short, so after a refused charge the remaining visits do nothing.
      if (!ok) return;
      if (budget && !budget->charge(1)) {
        ok = false;
        return;
      }
      changed |= pass(tree, slot);
    };
    ir::walk_post(tree.root, ir::Walker{}, visit);
    if (!ok) return false;
    // Ends only after a full walk without changes, so a pass that returned true without changing
    // anything would loop until the budget ran out, or forever without one.
    if (!changed) return true;
  }
}

bool optimize(ir::Regex& tree, CompileBudget* budget) {
  // Unrolling comes before single_char_loop, so the rest of a{2,} still becomes a Loop1Char. It
  // comes after flatten_cat, so the Cats it makes stay nested: a{3} ends as Cat(Cat(a,a,a),Goal).
  static constexpr Pass kPasses[] = {simplify_bracket, flatten_cat,  unroll_loop,
                                     single_char_loop, remove_empty, remove_impossible};
  for (Pass p : kPasses) {
    if (!run_pass(tree, p, budget)) return false;
  }
  return true;
}

}  // namespace kallix::optimizer
