// The scoping tables on their own: ids, flag inheritance, one-scope lookups, binding moves, the
// inline-to-map switch, redeclaration records, resolved-reference lists and global names.
#include "vemla-safe/jyr/jyr_semantic/scoping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace jyr_semantic {
namespace {

namespace sf = jyr_syntax::scope_flags;
namespace yf = jyr_syntax::symbol_flags;

TEST(Scoping, ScopesAndStrictInheritance) {
  Scoping s;
  const ScopeId root = s.add_scope(kNoId, 0, sf::Top | sf::StrictMode);
  const ScopeId sloppy_root = s.add_scope(kNoId, 0, sf::Top);
  EXPECT_EQ(root, 0u);
  EXPECT_EQ(sloppy_root, 1u);
  EXPECT_EQ(s.scope_parent_id(root), kNoId);
  EXPECT_EQ(s.get_new_scope_flags(sf::Function, root), sf::Function | sf::StrictMode);
  EXPECT_EQ(s.get_new_scope_flags(sf::Function, sloppy_root), sf::Function);
  s.add_scope_flags(root, sf::DirectEval);
  EXPECT_TRUE(s.scope_flags(root) & sf::DirectEval);
}

TEST(Scoping, BindingsLookInOneScopeAndMove) {
  Scoping s;
  const ScopeId parent = s.add_scope(kNoId, 0, sf::Top);
  const ScopeId child = s.add_scope(parent, 1, 0);
  const NameId x = s.names().intern("x");
  EXPECT_EQ(s.get_binding(child, x), kNoId);
  EXPECT_FALSE(s.scope_has_binding(child, "x"));
  const SymbolId sym = s.create_symbol(jyr_span::Span(0, 1), x, yf::BlockScopedVariable, parent, 0);
  s.add_binding(parent, x, sym);
  EXPECT_EQ(s.get_binding(parent, x), sym);
  EXPECT_EQ(s.get_binding(child, x), kNoId);  // one scope only
  EXPECT_TRUE(s.scope_has_binding(parent, "x"));
  EXPECT_FALSE(s.scope_has_binding(parent, "y"));
  s.move_binding(child, parent, x);  // absent in `from`: nothing changes
  EXPECT_EQ(s.get_binding(parent, x), sym);
  s.move_binding(parent, child, x);
  EXPECT_EQ(s.get_binding(parent, x), kNoId);
  EXPECT_EQ(s.get_binding(child, x), sym);
  s.remove_binding(child, x);
  EXPECT_FALSE(s.scope_has_bindings(child) && s.get_binding(child, x) != kNoId);
}

TEST(Scoping, ManyBindingsInOneScope) {
  // Past eight names a scope switches to a map; every lookup, removal and move still answers.
  Scoping s;
  const ScopeId a = s.add_scope(kNoId, 0, sf::Top);
  const ScopeId b = s.add_scope(a, 1, 0);
  for (int i = 0; i < 40; ++i) {
    const NameId n = s.names().intern("n" + std::to_string(i));
    s.add_binding(a, n, s.create_symbol(jyr_span::Span(), n, yf::FunctionScopedVariable, a, 0));
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(s.get_binding(a, s.names().find("n" + std::to_string(i))), static_cast<SymbolId>(i));
  s.remove_binding(a, s.names().find("n3"));
  EXPECT_EQ(s.get_binding(a, s.names().find("n3")), kNoId);
  EXPECT_EQ(s.scope_symbol_ids(a).size(), 39u);
  s.move_all_bindings(a, b);
  EXPECT_EQ(s.scope_symbol_ids(b).size(), 39u);
  EXPECT_FALSE(s.scope_has_bindings(a));
  EXPECT_EQ(s.symbol_scope_id(0), b);
}

TEST(Scoping, RedeclarationRecords) {
  Scoping s;
  s.add_scope(kNoId, 0, sf::Top);
  const NameId x = s.names().intern("x");
  const SymbolId sym = s.create_symbol(jyr_span::Span(4, 5), x, yf::FunctionScopedVariable, 0, 2);
  EXPECT_TRUE(s.symbol_redeclarations(sym).empty());
  s.add_symbol_redeclaration(sym, yf::Function, 7, jyr_span::Span(10, 11));
  ASSERT_EQ(s.symbol_redeclarations(sym).size(), 2u);
  EXPECT_EQ(s.symbol_redeclarations(sym)[0].span, jyr_span::Span(4, 5));
  EXPECT_EQ(s.symbol_redeclarations(sym)[0].flags, yf::FunctionScopedVariable);
  EXPECT_EQ(s.symbol_redeclarations(sym)[0].declaration, 2u);
  s.add_symbol_redeclaration(sym, yf::Function, 9, jyr_span::Span(20, 21));
  EXPECT_EQ(s.symbol_redeclarations(sym).size(), 3u);
}

TEST(Scoping, ReferencesAndGlobals) {
  Scoping s;
  s.add_scope(kNoId, 0, sf::Top);
  const NameId x = s.names().intern("x");
  const SymbolId sym = s.create_symbol(jyr_span::Span(), x, yf::FunctionScopedVariable, 0, 1);
  const ReferenceId r0 = s.create_reference(Reference{3, 0, kNoId, 1});
  const ReferenceId r1 = s.create_reference(Reference{4, 0, kNoId, 1});
  EXPECT_EQ(r0, 0u);
  EXPECT_EQ(r1, 1u);
  EXPECT_EQ(s.get_reference(r0).symbol_id, kNoId);
  s.set_reference_symbol(r1, sym, 2);
  s.add_resolved_reference(sym, r1);
  s.set_reference_symbol(r0, sym, 1);
  s.add_resolved_reference(sym, r0);
  EXPECT_EQ(s.resolved_references(sym), (std::vector<ReferenceId>{1, 0}));  // resolution order
  EXPECT_EQ(s.take_resolved_references(sym), (std::vector<ReferenceId>{1, 0}));
  EXPECT_TRUE(s.resolved_references(sym).empty());
  EXPECT_EQ(s.get_reference(r1).symbol_id, kNoId);

  EXPECT_FALSE(s.is_root_unresolved("g"));
  const NameId g = s.names().intern("g");
  s.add_root_unresolved_reference(g, r0);
  s.add_root_unresolved_reference(g, r1);
  ASSERT_EQ(s.root_unresolved_references().size(), 1u);
  EXPECT_EQ(s.root_unresolved_references()[0].second, (std::vector<ReferenceId>{0, 1}));
  EXPECT_TRUE(s.is_root_unresolved("g"));
  EXPECT_FALSE(s.is_root_unresolved("x"));
}

TEST(Scoping, ReserveAndIdCells) {
  Scoping s;
  s.reserve(0, 0, 0);
  EXPECT_EQ(s.scopes_len(), 0u);
  s.reserve(100, 100, 100);
  EXPECT_EQ(s.add_scope(kNoId, 0, sf::Top), 0u);
  EXPECT_EQ(jyr_syntax::to_cell(0), 0xFFFFFFFFu);
  EXPECT_EQ(jyr_syntax::to_cell(5), 0xFFFFFFFAu);
  EXPECT_EQ(jyr_syntax::from_cell(0), std::nullopt);
  EXPECT_EQ(jyr_syntax::from_cell(0xFFFFFFFAu), 5u);
}

// A scope's bindings against a plain map through adds, rebinds, removals and re-adds, across the
// switch from the inline entries to the table and several of the table's growths: every lookup
// and both listings agree with the map after each step.
TEST(Scoping, BindingTableFollowsAMap) {
  Scoping s;
  const ScopeId a = s.add_scope(kNoId, 0, sf::Top);
  std::vector<NameId> ids;
  for (int i = 0; i < 700; ++i) ids.push_back(s.names().intern("v" + std::to_string(i)));
  std::map<NameId, SymbolId> model;
  auto agrees = [&](int step) {
    std::vector<std::pair<NameId, SymbolId>> seen;
    s.for_each_binding(a, [&](NameId n, SymbolId y) { seen.emplace_back(n, y); });
    std::vector<std::pair<NameId, SymbolId>> listed = s.scope_bindings(a);
    std::sort(seen.begin(), seen.end());
    std::sort(listed.begin(), listed.end());
    const std::vector<std::pair<NameId, SymbolId>> expected(model.begin(), model.end());
    EXPECT_EQ(seen, expected) << step;
    EXPECT_EQ(listed, expected) << step;
    for (NameId n : ids) {
      auto it = model.find(n);
      ASSERT_EQ(s.get_binding(a, n), it == model.end() ? kNoId : it->second) << step << " " << n;
    }
  };
  struct Step {
    int from, to, stride;  // names ids[from], ids[from + stride], ... below ids[to]
    enum { Add, Remove } op;
    SymbolId base;
  };
  const Step steps[] = {
      {0, 8, 1, Step::Add, 0},        // inline only
      {0, 8, 2, Step::Remove, 0},     // inline removals keep order
      {0, 40, 1, Step::Add, 100},     // past eight: the table, rebinding the inline ones
      {5, 40, 3, Step::Remove, 0},
      {5, 40, 3, Step::Add, 200},     // re-added where removed entries were
      {0, 700, 1, Step::Add, 1000},   // several growths
      {0, 700, 2, Step::Remove, 0},
      {1, 700, 4, Step::Add, 3000},   // rebinds of kept names
      {0, 700, 7, Step::Add, 5000},   // removed and kept names mixed
  };
  int step = 0;
  for (const Step& st : steps) {
    for (int i = st.from; i < st.to; i += st.stride) {
      if (st.op == Step::Add) {
        s.add_binding(a, ids[i], st.base + static_cast<SymbolId>(i));
        model[ids[i]] = st.base + static_cast<SymbolId>(i);
      } else {
        s.remove_binding(a, ids[i]);
        model.erase(ids[i]);
      }
    }
    agrees(step++);
  }
}

// The id of `arguments` is noted whenever it is first interned, and find answers with it; a name
// table sized for many names (a larger recent-name cache) gives the ids an unsized one gives.
TEST(Scoping, ArgumentsIdAndSizedNameTables) {
  NameTable plain, sized;
  sized.reserve(5000);
  EXPECT_EQ(plain.arguments_id(), kNoId);
  EXPECT_EQ(plain.find("arguments"), kNoId);
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back((i % 3 ? "name" : "n") + std::to_string(i * 7919 % 3001));
  texts.insert(texts.begin() + 1234, "arguments");
  for (int round = 0; round < 2; ++round) {
    for (const std::string& t : texts) {
      const NameId p = plain.intern(t), z = sized.intern(t);
      ASSERT_EQ(p, z) << t;
      ASSERT_EQ(plain.text(p), t);
      ASSERT_EQ(sized.find(t), z) << t;
    }
  }
  EXPECT_EQ(plain.arguments_id(), plain.intern("arguments"));
  EXPECT_EQ(sized.find("arguments"), sized.arguments_id());
  EXPECT_EQ(plain.text(plain.arguments_id()), "arguments");
}

// Names that meet in the table of recently interned names (same length, same first eight bytes)
// or differ only past those bytes keep distinct, stable ids in any order of interning.
TEST(Scoping, NameIdsSurviveTheRecentNamesCache) {
  NameTable names;
  const std::string texts[] = {"abcdefgh1", "abcdefgh2", "abcdefgh", "abcdefgh12", "a", "b", "", "abcdefgh1"};
  std::vector<NameId> first;
  for (const std::string& t : texts) first.push_back(names.intern(t));
  EXPECT_EQ(first[0], first[7]);
  // A table whose first name is the empty one (the cache is made on that first call) gives the
  // same answers.
  NameTable empty_first;
  EXPECT_EQ(empty_first.intern(""), 0u);
  for (const std::string& t : texts) EXPECT_EQ(empty_first.text(empty_first.intern(t)), t);
  EXPECT_EQ(empty_first.intern(""), 0u);
  EXPECT_EQ(empty_first.find("abcdefgh12"), empty_first.intern("abcdefgh12"));
  for (size_t i = 0; i + 1 < std::size(texts); ++i)
    for (size_t j = i + 1; j + 1 < std::size(texts); ++j) EXPECT_NE(first[i], first[j]) << texts[i] << " " << texts[j];
  for (int round = 0; round < 3; ++round)
    for (size_t i = std::size(texts); i-- > 0;) {
      EXPECT_EQ(names.intern(texts[i]), first[i]) << texts[i];
      EXPECT_EQ(names.text(first[i]), texts[i]);
      EXPECT_EQ(names.find(texts[i]), first[i]) << texts[i];
    }
}

}  // namespace
}  // namespace jyr_semantic
