// Procedures the early-error checks share: strictness, short spans and the closest-name search.
#include "vemla-safe/jyr/jyr_semantic/checker/checks.h"

#include "vemla-safe/jyr/jyr_span/ident.h"

namespace jyr_semantic::checker {

namespace sf = jyr_syntax::scope_flags;

namespace {

// Names longer than this are neither suggested nor given suggestions: the search only feeds help
// texts, and the edit distance is quadratic in the length.
constexpr size_t kMaxSuggestedName = 256;

}  // namespace

bool is_strict(const SemanticBuilder& b) {
  return (b.scoping().scope_flags(b.current_scope_id()) & sf::StrictMode) != 0;
}

Span head_span(Span span, uint32_t n) {
  const uint32_t end = span.size() < n ? span.end : span.start + n;
  return Span(span.start, end);
}

std::optional<std::string_view> closest_name(SemanticBuilder& b, std::string_view target,
                                             const std::vector<std::string_view>& candidates) {
  if (target.size() > kMaxSuggestedName) return std::nullopt;
  std::optional<std::string_view> best;
  size_t best_distance = 0;
  for (std::string_view candidate : candidates) {
    const size_t longer = candidate.size() > target.size() ? candidate.size() : target.size();
    const size_t shorter = candidate.size() > target.size() ? target.size() : candidate.size();
    if (longer - shorter > 2 || candidate.size() > kMaxSuggestedName) continue;
    const uint64_t units = static_cast<uint64_t>(longer) * (shorter + 1);
    if (b.charge_work(units) || !b.take_suggestion_work(units)) return std::nullopt;
    const size_t d = jyr_span::edit_distance::min_edit_distance(candidate, target);
    if (d == 0) return std::nullopt;
    if (d <= 2 && (!best || d < best_distance)) {
      best = candidate;
      best_distance = d;
    }
  }
  return best;
}

bool in_sloppy_if_statement(const SemanticBuilder& b) {
  if (is_strict(b)) return false;
  return b.nodes().parent_kind(b.current_node_id()) == AstKind::IfStatement;
}

}  // namespace jyr_semantic::checker
