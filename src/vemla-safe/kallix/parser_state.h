#pragma once
// The parser's state, shared by the grammar (parse.cpp) and the class readers (class_parse.cpp).
// Internal to the module.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vemla-safe/kallix/code_point_set.h"
#include "vemla-safe/kallix/compile_budget.h"
#include "vemla-safe/kallix/flags.h"
#include "vemla-safe/kallix/ir.h"
#include "vemla-safe/kallix/parse.h"
#include "vemla-safe/kallix/property.h"

namespace kallix::parse {

inline constexpr uint32_t kNoUnit = UINT32_MAX;
inline constexpr uint32_t kMaxDepth = 255;
inline constexpr uint32_t kMaxGroups = 65535;
inline constexpr uint32_t kMaxLoops = 65535;

// A v-flag class set under construction: its code points and its strings of length other than
// one (a one-code-point string is a code point), deduplicated, in insertion order.
struct ClassSet {
  CodePointSet cps;
  std::vector<std::vector<uint32_t>> strings;
  // Syntactic "may contain strings" of the class (decides whether it may be negated).
  bool may_contain_strings = false;
};

class Parser {
 public:
  Parser(const std::vector<uint32_t>& units, Flags flags, CompileBudget* budget, ir::Regex& tree)
      : u_(units), flags_(flags), budget_(budget), tree_(tree) {}

  bool run(Parsed& out);
  const std::optional<Error>& error() const { return error_; }

  // ---- shared helpers (class_parse.cpp uses them) ----
  uint32_t peek(size_t ahead = 0) const { return pos_ + ahead < u_.size() ? u_[pos_ + ahead] : kNoUnit; }
  bool at_end() const { return pos_ >= u_.size(); }
  bool try_consume(uint32_t c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  std::nullptr_t fail(const char* message) {
    if (!error_) error_ = Error{message, false};
    return nullptr;
  }
  bool fail_bool(const char* message) {
    fail(message);
    return false;
  }
  bool charge(uint64_t n) {
    if (budget_ && !budget_->charge(n)) {
      if (!error_) error_ = Error{"interrupted", true};
      return false;
    }
    return true;
  }
  CompileBudget* budget() const { return budget_; }
  Flags& flags() { return flags_; }

  // Escape readers: the "\" is consumed; fills c.
  bool parse_character_escape(uint32_t& c);
  // After "\u"; nullopt when no form fits (input back right after "\u").
  std::optional<uint32_t> parse_unicode_escape(bool group_name_form);
  // After "\p" or "\P" (letter consumed): code point ranges or strings.
  bool parse_property_escape(PropertySet& out);

  // The sets of \d \s \w (positive) with the word extras (U+017F, U+212A) when asked.
  static CodePointSet class_escape_set(uint32_t letter, bool word_extras);

  ir::Node* parse_bracket_class();  // after "["
  ir::Node* parse_class_set_top();  // after "[" with the v flag

 private:
  // grammar
  ir::Node* parse_disjunction();
  ir::Node* parse_alternative();
  ir::Node* parse_group(bool& quantifier_allowed);
  ir::Node* parse_atom_escape(std::vector<ir::Node*>& nodes, bool& quantifier_allowed);
  bool parse_quantifier(std::vector<ir::Node*>& nodes, size_t start, uint32_t start_group, bool quantifier_allowed);
  bool parse_braced_quantifier(uint32_t& min, uint32_t& max, bool& order_ok);
  std::optional<std::string> parse_group_name();
  ir::Node* make_folded_char(uint32_t c);
  ir::Node* make_alt(std::vector<ir::Node*>& alts);
  ir::Node* make_cat(std::vector<ir::Node*>& nodes, size_t from);
  bool prescan_groups();

  // class sets (class_parse.cpp)
  bool parse_class_set(ClassSet& out, bool negated);
  bool parse_class_set_operand(ClassSet& out, bool negated, bool& single, uint32_t& single_cp);
  bool parse_class_set_character(uint32_t& c);
  bool parse_class_string_disjunction(ClassSet& out);
  bool parse_class_atom(struct ClassAtomOut& atom, bool& present);
  void fold_operand(ClassSet& s);
  ir::Node* class_set_node(ClassSet& set, bool negate);

  const std::vector<uint32_t>& u_;
  size_t pos_ = 0;
  Flags flags_;
  CompileBudget* budget_;
  ir::Regex& tree_;
  std::optional<Error> error_;
  uint32_t group_count_ = 0;
  uint32_t total_groups_ = 0;
  uint32_t loop_count_ = 0;
  uint32_t depth_ = 0;
  bool has_lookbehind_ = false;
  std::map<std::string, std::vector<uint32_t>> named_groups_;
  std::vector<std::string> group_names_;

  friend class ClassReader;
};

bool is_syntax_character(uint32_t c);
// v flag with ignore case: the complement of a simply folded set among the characters that fold
// to themselves.
CodePointSet fold_complement(const CodePointSet& folded);
void append_utf8(std::string& s, uint32_t c);

}  // namespace kallix::parse
