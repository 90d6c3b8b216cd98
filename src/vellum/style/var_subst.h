#pragma once
// var() substitution: replaces every var(--name) or var(--name, fallback) in a block's
// declarations (or in one token list) by the tokens of the custom property as seen from an
// element, recursively, then parses the result as the property's value again.
//
// Bounds: references nest at most 32 levels below a declaration's own list (depths 0 to 32),
// a block substitutes at most 16,384 tokens in all (nested function and block contents counted),
// and a cycle guard of the names on the current path stops reference loops. The recursion is
// bounded by the depth, so hostile input costs no unbounded stack.

#include <cstdint>
#include <optional>

#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"
#include "vellum/style/style.h"

namespace vellum {

class DocumentContainer;

// Where substitution reads custom properties: an element and its ancestors.
class VarElement {
 public:
  virtual ~VarElement() = default;
  // True with the tokens when the custom property is found; false when not, with `invalid` set
  // when the search met a declared but invalid value (a GlobalKeyword on the custom property).
  virtual bool get_custom_property(StringId id, CssTokens& out, bool& invalid) = 0;
  virtual DocumentContainer* container() = 0;
};

// The block being substituted first, then an inner element.
class OwnFirst final : public VarElement {
 public:
  OwnFirst(const Style& block, VarElement& inner) : block_(block), inner_(inner) {}
  bool get_custom_property(StringId id, CssTokens& out, bool& invalid) override;
  DocumentContainer* container() override { return inner_.container(); }

 private:
  const Style& block_;
  VarElement& inner_;
};

namespace var_subst {

inline constexpr int32_t kMaxDepth = 32;
inline constexpr uint64_t kTokenBudget = 16384;
inline constexpr size_t kGuardCapacity = kMaxDepth + 8;

struct SubstBudget {
  uint64_t remaining = kTokenBudget;
  bool failed = false;
  bool exhausted = false;
};

// The names being substituted on the current path; at most one per depth level plus the seed,
// held on the stack.
class CycleGuard {
 public:
  explicit CycleGuard(StringId seed) { push(seed); }
  bool contains(StringId id) const;
  bool push(StringId id);
  void pop() { --size_; }

 private:
  StringId ids_[kGuardCapacity];
  size_t size_ = 0;
};

bool var_substitute(Names& names, CssTokens& tokens, VarElement& element, CycleGuard& guard,
                    int32_t depth, SubstBudget& budget);
bool check_var_syntax(const CssTokens& arguments);
// The tokens of a list with nested contents; may stop early once past `limit`.
uint64_t count_tokens(const CssTokens& tokens, uint64_t limit);

}  // namespace var_subst

// One token list substituted in place, with `seed` as the first name of the cycle guard. False
// exactly when the substitution failed (an invalid custom property without fallback, or the
// budget exhausted); a var() that stays unresolved does not count as failure.
bool subst_vars_(Names& names, StringId seed, CssTokens& tokens, VarElement& element);

}  // namespace vellum
