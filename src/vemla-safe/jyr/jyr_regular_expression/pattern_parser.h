#pragma once
// The recursive-descent grammar of the pattern validator: the ECMAScript Pattern grammar with its
// Annex B rules for patterns without the u and v flags, pattern modifiers (?ims-ims:...), and the
// class-set syntax of the v flag. It reads the units of a Reader, builds the nodes of ast.h into
// an arena (or, with no arena, checks only and builds nothing) and stops at the first error.
//
// Recursion is one level per group, lookaround or nested class (the top-level class of a term adds
// one frame, never a chain); more than kMaxPatternNesting levels are refused before they recurse,
// so no pattern can exhaust the stack.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vemla-safe/jyr/jyr_ast/arena.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_regular_expression/ast.h"
#include "vemla-safe/jyr/jyr_regular_expression/reader.h"

namespace jyr_regular_expression {

struct PatternParserState {
  bool unicode_mode = false;       // u or v
  bool unicode_sets_mode = false;  // v
  uint32_t span_offset = 0;
};

class PatternParser {
 public:
  // `arena` receives the nodes; null checks only.
  PatternParser(Reader& reader, PatternParserState state, jyr_ast::AstArena* arena)
      : r_(reader), state_(state), arena_(arena) {}

  // The pattern parse: prescan, the grammar, and the check that it consumed everything. On
  // success `out` holds the tree (its fields are left alone when checking only).
  bool parse(Pattern& out);
  jyr_diagnostics::JyrDiagnostic take_error() { return std::move(*error_); }

 private:
  enum class Got { None, Some, Fail };

  // A class item with what the grammar needs of it even when no node is built.
  struct Item {
    ClassItemKind kind = ClassItemKind::Character;
    Character ch{};  // when kind is Character
    bool strings = false;
    Span span;
    ClassItem node;  // when building
  };
  struct Bounds {
    uint64_t min = 0;
    std::optional<uint64_t> max;
    bool greedy = true;
  };
  struct Digits {
    uint64_t value = 0;  // saturates at 2^64 - 1
    uint32_t start = 0, end = 0;
  };

  bool building() const { return arena_ != nullptr; }
  template <typename T>
  T* make(const T& value) {
    return arena_ ? arena_->make<T>(value) : nullptr;
  }
  // Moves the children above `base` into the arena.
  template <typename T>
  Slice<T> commit(std::vector<T>& stack, size_t base) {
    Slice<T> s;
    const size_t n = stack.size() - base;
    if (arena_ && n > 0) {
      s.ptr = arena_->allocate_array<T>(n);
      for (size_t i = 0; i < n; ++i) new (&s.ptr[i]) T(stack[base + i]);
      s.len = static_cast<uint32_t>(n);
    }
    stack.resize(base);
    return s;
  }

  Span span(uint32_t a, uint32_t b) const;
  bool fail(jyr_diagnostics::JyrDiagnostic d);
  Got fail_got(jyr_diagnostics::JyrDiagnostic d) {
    fail(std::move(d));
    return Got::Fail;
  }
  bool enter(uint32_t start);
  void leave() { --depth_; }

  // Grammar (pattern_parser.cpp).
  bool disjunction(Disjunction& out);
  bool alternative();
  Got term(Term& out);
  Got assertion(Term& out);
  Got atom(Term& out);
  Got extended_atom(Term& out);
  Got quantifier(Bounds& out);
  bool decimal_digits(Digits& out);
  Got capturing_group(Term& out);
  Got ignore_group(Term& out);
  Got atom_escape(uint32_t start, Term& out);
  Got character_escape(uint32_t start, Character& out);
  Got unicode_escape(bool unicode_form, bool strict, uint32_t& value);
  Got group_name(std::string_view& name);
  Term character_term(const Character& c);
  Got dot(uint32_t start, Term& out);

  // Classes and property escapes (pattern_parser_class.cpp).
  Got character_class(Term& out);
  bool class_ranges();
  Got class_atom(Item& out);
  bool class_set_expression(CharacterClassContentsKind& kind);
  Got class_set_range(Item& out);
  Got class_set_operand(Item& out);
  Got nested_class(Item& out);
  Got class_string_disjunction(uint32_t start, Item& out);
  Got class_set_character(Character& out);
  Got property_escape(uint32_t start, UnicodePropertyEscape& out);
  Got class_escape_kind(CharacterClassEscapeKind& kind);
  Item character_item(const Character& c);
  Item property_item(const UnicodePropertyEscape& p);
  Item class_escape_item(const CharacterClassEscape& e);
  void push_item(const Item& item);
  bool items_may_contain_strings(size_t base, CharacterClassContentsKind kind) const;

  Reader& r_;
  PatternParserState state_;
  jyr_ast::AstArena* arena_;
  std::optional<jyr_diagnostics::JyrDiagnostic> error_;

  bool named_capture_groups_ = false;
  uint64_t capture_count_ = 0;
  std::vector<std::string_view> names_;  // distinct, in pattern order
  std::unordered_set<std::string_view> name_set_;
  uint32_t depth_ = 0;
  bool last_assertion_was_lookahead_ = false;

  // Scratch stacks: each level pushes its children, then moves them into the arena at once.
  std::vector<Term> terms_;
  std::vector<Alternative> alternatives_;
  std::vector<Item> items_;
  std::vector<ClassItem> class_items_;
  std::vector<Character> characters_;
  std::vector<ClassString> strings_;
};

}  // namespace jyr_regular_expression
