// The optimizer: each rewrite on its own (one pass run to a fixed point over a parsed tree), then
// the six in order, as pattern -> tree tables.

#include "vemla-safe/kallix/optimizer.h"

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/ir_shape.h"
#include "vemla-safe/kallix/parse.h"

namespace kallix {
namespace {

using testing::shape;

// The pattern's tree (root without its final Goal when that is still a Cat of two) after `pass`,
// or after every pass when `pass` is null.
std::string after(const std::string& pattern, const char* flags, optimizer::Pass pass) {
  Flags f = Flags::from_byte(Flags::byte_of_letters(flags));
  auto r = parse::parse_pattern(parse::decode_pattern(pattern, f.unicode), f, nullptr);
  if (!r) return "error: " + r.error().message;
  ir::Regex& tree = *r->tree;
  if (r->has_lookbehind) ir::reverse_cats(tree.root);
  if (pass) optimizer::run_pass(tree, pass, nullptr);
  else optimizer::optimize(tree, nullptr);
  return shape(tree.root);
}

struct Case {
  const char* pattern;
  const char* flags;
  const char* tree;
};

void check(optimizer::Pass pass, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(after(c.pattern, c.flags, pass), c.tree) << "/" << c.pattern << "/" << c.flags;
}

TEST(KallixOptimizer, BracketSimplification) {
  check(optimizer::simplify_bracket, {
      {"[abc]", "", "Cat({a,b,c},Goal)"},
      {"[]", "", "Cat({},Goal)"},
      {"[a-d]", "", "Cat({a,b,c,d},Goal)"},
      {"[a-e]", "", "Cat([a-e],Goal)"},
      {"[^a]", "", "Cat([^a],Goal)"},  // the complement has two intervals, one more than the set
      {"[\\0-ac-\\u{10FFFF}]", "u", "Cat([^b],Goal)"},
      {"[^\\0-ac-\\u{10FFFF}]", "u", "Cat({b},Goal)"},  // inverted twice over: a plain class, then a CharSet
      {"[^\\0-ac-\\uFFFF]", "", "Cat([^U+0000-ac-U+FFFF],Goal)"},  // two gaps: no gain
  });
}

TEST(KallixOptimizer, ConcatenationFlattening) {
  check(optimizer::flatten_cat, {
      {"(?:ab)c", "", "Cat(a,b,c,Goal)"},
      {"(?:a(?:bc))d", "", "Cat(a,b,c,d,Goal)"},
      {"(x(?:ab))", "", "Cat(G0(Cat(x,a,b)),Goal)"},
      {"a", "", "Cat(a,Goal)"},
  });
}

TEST(KallixOptimizer, LoopUnrolling) {
  std::string body255(255, 'x'), body256(256, 'x');
  check(optimizer::unroll_loop, {
      {"(?:a){3}", "", "Cat(Cat(a,a,a),Goal)"},
      {"(?:ab){2}", "", "Cat(Cat(Cat(a,b),Cat(a,b)),Goal)"},
      {"a{2,}", "", "Cat(Cat(a,a,Loop{0,inf}(a)),Goal)"},
      {"a{2,4}?", "", "Cat(Cat(a,a,Loop{0,2}?(a)),Goal)"},
      {"a{6}", "", "Cat(Loop{6,6}(a),Goal)"},          // more than five copies
      {"a{0,2}", "", "Cat(Loop{0,2}(a),Goal)"},        // no required copy
      {"(a){2}", "", "Cat(Loop{2,2}(G0(a)),Goal)"},    // encloses a group
      {"(?:a+){2}", "", "Cat(Loop{2,2}(Cat(a,Loop{0,inf}(a))),Goal)"},  // unrolled inside only
      {"[\\q{ab}x]{2}", "v", "Cat(Loop{2,2}(Alt(Strings1,[x])),Goal)"},  // a string set is not copied
  });
  // The body may hold 256 nodes (a Cat of 255 characters), not 257.
  EXPECT_EQ(after("(?:" + body255 + "){2}", "", optimizer::unroll_loop).rfind("Cat(Cat(Cat(x", 0), 0u);
  EXPECT_EQ(after("(?:" + body256 + "){2}", "", optimizer::unroll_loop).rfind("Cat(Loop{2,2}", 0), 0u);
}

TEST(KallixOptimizer, SingleCharacterLoops) {
  check(optimizer::single_char_loop, {
      {"a*", "", "Cat(Loop1Char{0,inf}(a),Goal)"},
      {"[a-e]+?", "", "Cat(Loop1Char{1,inf}?([a-e]),Goal)"},
      {".{2,3}", "s", "Cat(Loop1Char{2,3}(Any),Goal)"},
      {"[^\\0-\\u{10FFFF}]*", "u", "Cat(Loop{0,inf}([^U+0000-U+10FFFF]),Goal)"},  // matches nothing
      {"[]*", "", "Cat(Loop{0,inf}([]),Goal)"},
      {"(?:ab)*", "", "Cat(Loop{0,inf}(Cat(a,b)),Goal)"},
      {"(a)*", "", "Cat(Loop{0,inf}(G0(a)),Goal)"},
  });
}

TEST(KallixOptimizer, EmptyRemoval) {
  check(optimizer::remove_empty, {
      {"a(?:)b", "", "Cat(Cat(a,b),Goal)"},
      {"(?:)", "", "Goal"},
      {"(?:|)x", "", "Cat(x,Goal)"},
      {"(?=)x", "", "Cat(x,Goal)"},
      {"(?!)x", "", "Cat(Cat((?!Empty),x),Goal)"},
      {"(?:ab){0}c", "", "Cat(c,Goal)"},
      {"(a){0}c", "", "Cat(Cat(Loop{0,0}(G0(a)),c),Goal)"},  // encloses a group
      {"(?:){2,3}x", "", "Cat(x,Goal)"},
  });
}

TEST(KallixOptimizer, ImpossibleBranchRemoval) {
  check(optimizer::remove_impossible, {
      {"[]a|b", "", "Cat(b,Goal)"},
      {"b|[]a", "", "Cat(b,Goal)"},
      {"([]a)|b", "", "Cat(Alt(G0({}),b),Goal)"},  // the Alt holds a group, its branch does not
      {"a|[]|b", "", "Cat(Alt(a,b),Goal)"},
      {"[]|[]", "", "{}"},
      {"(?:[])+x", "", "{}"},
      {"(?:[])*x", "", "Cat(Cat(Loop{0,inf}([]),x),Goal)"},  // may run zero times
  });
}

TEST(KallixOptimizer, AllPassesInOrder) {
  check(nullptr, {
      {"[abc]", "", "Cat({a,b,c},Goal)"},
      {"[]", "", "{}"},
      {"[a-e]", "", "Cat([a-e],Goal)"},
      {"(?:a){3}", "", "Cat(Cat(a,a,a),Goal)"},
      {"a{2,}", "", "Cat(Cat(a,a,Loop1Char{0,inf}(a)),Goal)"},
      {"a{2,4}?", "", "Cat(Cat(a,a,Loop1Char{0,2}?(a)),Goal)"},
      {"a{6}", "", "Cat(Loop1Char{6,6}(a),Goal)"},
      {"(a){2}", "", "Cat(Loop{2,2}(G0(a)),Goal)"},
      {"(?:a+){2}", "", "Cat(Loop{2,2}(Cat(a,Loop1Char{0,inf}(a))),Goal)"},
      {"(?:ab){0}", "", "Goal"},
      {"a{0}", "", "Cat(Loop1Char{0,0}(a),Goal)"},  // single-character loops come before empty removal
      {"[]a|b", "", "Cat(b,Goal)"},
      {"([]a)|b", "", "Cat(Alt(G0({}),b),Goal)"},
      {"(?=)x", "", "Cat(x,Goal)"},
      {"(?!)x", "", "Cat((?!Empty),x,Goal)"},
      {"(?<=ab)c", "", "Cat((?<=Cat(b,a)),c,Goal)"},
  });
}

}  // namespace
}  // namespace kallix
