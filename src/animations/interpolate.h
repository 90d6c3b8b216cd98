#pragma once
// Animated values as CSS text and the value between two of them. Interpolation is textual:
// colours are rewritten to one form, both texts are split into alternating text and number
// tokens, and numbers are blended while the text between them agrees. Transform lists of
// different shapes are first brought to a common shape; values that still cannot be paired fall
// back to weighted translations or to a switch at the midpoint. Parsed pairs are kept in a
// bounded cache used under the animation caches' lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/keyed_hash.h"

namespace zwidget_animations {

struct ValueToken {
  std::string text;  // literal text, or a number's unit
  double value = 0;
  bool is_number = false;
  friend bool operator==(const ValueToken&, const ValueToken&) = default;
};
using ValueTokens = std::vector<ValueToken>;

// The unit a blend or sum of two paired number tokens carries: the "from" token's when the units
// agree or "to" has none, else "to"'s when "from" has none. Units that differ pair only when one
// value is 0, and then the other value's unit is the one that means something (0% to 3px is 1.5px
// half way, not 1.5%).
inline const std::string& paired_unit(const ValueToken& from, const ValueToken& to) {
  if (from.text.empty()) return to.text;
  if (to.text.empty() || from.text == to.text) return from.text;
  return from.value == 0 ? to.text : from.text;
}

struct TransformFunction {
  std::string name;  // trimmed, lower case
  std::string text;  // the whole function, trimmed
};

using TokenPair = std::pair<ValueTokens, ValueTokens>;

// The parsed pairs of value texts. Bounds: keys of at most 4,096 bytes; at most 2,048 entries
// and 1 MiB of heap, each entry charged what it holds (`entry_cost`: its node, its key, the two
// token lists and their texts), an insertion past either emptying the cache first; an entry
// that alone would take an eighth of the heap bound is not kept. A pair of number-rich values
// holds some fifty times its key, so a bound on key bytes alone let the cache hold megabytes.
class InterpolationCache {
 public:
  static constexpr size_t kMaxEntries = 2048;
  static constexpr uint64_t kMaxCostBytes = uint64_t{1} << 20;
  static constexpr uint64_t kMaxEntryCostBytes = kMaxCostBytes / 8;
  static constexpr size_t kMaxKey = 4096;

  InterpolationCache();
  size_t size() const { return entries_.size(); }
  size_t key_bytes() const { return key_bytes_; }
  uint64_t cost_bytes() const { return cost_bytes_; }
  // The heap one entry holds, estimated from above.
  static uint64_t entry_cost(std::string_view key, const std::optional<TokenPair>& pair);

 private:
  friend std::string interpolate(InterpolationCache&, std::string_view, std::string_view, double);
  zw::KeyedStringMap<std::optional<TokenPair>> entries_;
  size_t key_bytes_ = 0;
  uint64_t cost_bytes_ = 0;
};

// The value at progress t between two texts.
std::string interpolate(InterpolationCache& cache, std::string_view from, std::string_view to, double t);

ValueTokens interpolation_tokens(std::string_view text);
ValueTokens addition_tokens(std::string_view text);
std::string render_tokens(const ValueTokens& tokens);

struct FunctionList {
  std::vector<TransformFunction> functions;
  std::string rest;
};
FunctionList function_list(std::string_view text);
std::vector<std::string> function_arguments(std::string_view function);
std::optional<std::string> canonical_functions(std::string_view text);
std::string identity_functions(std::string_view text);
bool is_translate_list(std::string_view text);
std::string scale_functions(std::string_view text, double factor);
std::string interpolate_unmatched(std::string_view from, std::string_view to, double t);

}  // namespace zwidget_animations
