// The IR's own operations: the walk's order and lookbehind flag, the lookbehind reversal, and
// duplication with its depth bound and the subtrees it refuses.

#include "vemla-safe/kallix/ir.h"

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/kallix/ir_shape.h"
#include "vemla-safe/kallix/parse.h"

namespace kallix {
namespace {

using testing::shape;

std::unique_ptr<ir::Regex> parse_tree(const std::string& pattern, uint8_t flags = 0) {
  Flags f = Flags::from_byte(flags);
  auto r = parse::parse_pattern(parse::decode_pattern(pattern, f.unicode), f, nullptr);
  EXPECT_TRUE(r.ok()) << pattern;
  return std::move(r->tree);
}

// A chain of `levels` nodes: Cat(Cat(...(Char x)...)).
ir::Node* chain(ir::Regex& tree, int levels) {
  ir::Node* n = tree.make(ir::Kind::Char);
  n->chars[0] = 'x';
  n->nchars = 1;
  for (int i = 1; i < levels; ++i) {
    ir::Node* cat = tree.make(ir::Kind::Cat);
    tree.set_kids(cat, {n});
    n = cat;
  }
  return n;
}

TEST(KallixIr, WalkOrderAndLookbehindFlag) {
  auto tree = parse_tree("a(?<=b(?=c)d)e");
  std::string pre, post;
  auto visit_pre = [&](ir::Node*& n, const ir::Walker& w) {
    pre += std::string(ir::kind_name(n->kind)) + (w.backwards ? "<" : "") + std::to_string(w.depth) + " ";
  };
  auto visit_post = [&](ir::Node*& n, const ir::Walker&) { post += std::string(ir::kind_name(n->kind)).substr(0, 3) + " "; };
  ir::walk_pre(tree->root, ir::Walker{}, visit_pre);
  ir::walk_post(tree->root, ir::Walker{}, visit_post);
  EXPECT_EQ(pre,
            "Cat0 Cat1 Char2 LookaroundAssertion2 Cat<3 Char<4 LookaroundAssertion<4 Char5 Char<4 Char2 Goal1 ");
  EXPECT_EQ(post, "Cha Cha Cha Loo Cha Cat Loo Cha Cat Goa Cat ");
}

TEST(KallixIr, LookbehindReversal) {
  struct Case {
    const char* pattern;
    const char* tree;
  };
  const Case cases[] = {
      {"(?<=ab)", "Cat((?<=Cat(b,a)),Goal)"},
      {"(?<=a(bc))", "Cat((?<=Cat(G0(Cat(c,b)),a)),Goal)"},  // a nested Cat inside a group too
      {"(?<=a(?=bc))", "Cat((?<=Cat((?=Cat(b,c)),a)),Goal)"},  // a lookahead keeps its order
      {"(?<=(?<!ab)c)", "Cat((?<=Cat(c,(?<!Cat(b,a)))),Goal)"},
      {"ab(?=cd)", "Cat(Cat(a,b,(?=Cat(c,d))),Goal)"},
  };
  for (const Case& c : cases) {
    auto tree = parse_tree(c.pattern);
    ir::reverse_cats(tree->root);
    EXPECT_EQ(shape(tree->root), c.tree) << c.pattern;
  }
}

TEST(KallixIr, Duplication) {
  ir::Regex tree;
  // 101 levels (depths 0 to 100) are copied; 102 are not.
  ir::Node* copy = ir::try_duplicate(tree, chain(tree, 101));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(shape(copy).size(), shape(chain(tree, 101)).size());
  EXPECT_EQ(ir::try_duplicate(tree, chain(tree, 102)), nullptr);
  // A Cat holding a string set is not copied; other leaves are, payloads included.
  auto strings = parse_tree("x[\\q{ab}y]", 0x80);
  EXPECT_EQ(ir::try_duplicate(*strings, strings->root), nullptr);
  auto classes = parse_tree("(?:[a-z]|\\1.)*(?=\\b)", 0);
  ir::Node* body = classes->root->kid_array[0];
  ir::Node* dup = ir::try_duplicate(*classes, body);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(shape(dup), shape(body));
  EXPECT_NE(dup->kid_array[0]->body(), body->kid_array[0]->body());  // a deep copy
}

TEST(KallixIr, TextForm) {
  struct Case {
    const char* pattern;
    uint8_t flags;
    const char* text;
  };
  const Case cases[] = {
      {"a", 0, "Cat\n..'97'\n..Goal\n"},
      {"(?i:a)|^$", 0x04,
       "Cat\n..Alt\n....CharSet 0x41, 0x61\n....Cat\n......Anchor StartOfLine multiline=true\n"
       "......Anchor EndOfLine multiline=true\n..Goal\n"},
      {"(?<n>.)\\k<n>\\B", 0x08,
       "Cat\n..Cat\n....CaptureGroup 0 n\n......MatchAny\n....BackRef 1 \n....WordBoundary \\B \n..Goal\n"},
      {"(?<!x)[^a-c]*?", 0,
       "Cat\n..Cat\n....LookaroundAssertion negative backwards 0 0\n......'120'\n"
       "....Loop (groups 0..0) Quantifier { min: 0, max: none, greedy: false }\n"
       "......Bracket BracketContents { invert: true, cps: [0x61-0x63] }\n..Goal\n"},
      {"[\\q{ab|cd}]", 0x80, "Cat\n..StringSet count=2, icase=false\n..Goal\n"},
  };
  for (const Case& c : cases) {
    auto tree = parse_tree(c.pattern, c.flags);
    EXPECT_EQ(ir::dump(tree->root, tree->group_names), c.text) << c.pattern;
  }
  // Past 120 levels the indentation stops growing and says how much deeper the line is.
  ir::Regex tree;
  std::string text = ir::dump(chain(tree, 123));
  std::string dots(240, '.');
  EXPECT_NE(text.find("\n" + dots + "Cat\n" + dots + "(+1).. Cat\n" + dots + "(+2).. '120'\n"), std::string::npos);
}

}  // namespace
}  // namespace kallix
