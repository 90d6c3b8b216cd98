#include "animations/interpolate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/heap_cost.h"
#include "css/color.h"
#include "css/text.h"

namespace zwidget_animations {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return zwidget_css::is_ascii_letter(c); }

// Whether a number may begin at i: a digit, "." before a digit, or a sign before either.
bool number_start(std::string_view s, size_t i) {
  const char c = s[i];
  if (digit(c)) return true;
  const bool next_digit = i + 1 < s.size() && digit(s[i + 1]);
  if (c == '.') return next_digit;
  if (c == '+' || c == '-') return next_digit || (i + 1 < s.size() && s[i + 1] == '.');
  return false;
}

enum class Tokenizer { Interpolation, Addition };

bool begins(Tokenizer kind, std::string_view s, size_t i) {
  if (!number_start(s, i)) return false;
  if (i == 0) return true;
  const char p = s[i - 1];
  if (p == '#') return false;
  const bool minus = s[i] == '-';
  if (kind == Tokenizer::Interpolation) {
    if (letter(p)) return minus;
    if (p == '-') return (i >= 2 && letter(s[i - 2])) ? minus : true;
    return true;
  }
  if (letter(p)) return false;
  if (p == '-') return minus;
  return true;
}

// One run of number bytes with what is known of it, so that whether the text from any start to
// the run's end is a number is answered without reading the run again: a run such as
// 1.1.1.1... or a megabyte of digits is read in one pass instead of once per start. A start
// whose text breaks the number grammar, or whose value is certainly beyond the largest double,
// needs no conversion; the others are converted, and a failed one followed by a zero or a sign
// gives the same value again.
class NumberRun {
 public:
  void reset(std::string_view s, size_t start) {
    s_ = s;
    start_ = start;
    // The run: digits and ".", and "e" or "E" taken with a following digit or "-".
    size_t k = start + 1;
    while (k < s.size()) {
      const char c = s[k];
      if (digit(c) || c == '.') {
        ++k;
      } else if ((c == 'e' || c == 'E') && k + 1 < s.size() && (digit(s[k + 1]) || s[k + 1] == '-')) {
        k += 2;
      } else {
        break;
      }
    }
    end_ = k;
    const size_t n = end_ - start_;
    dots_.assign(n + 1, 0);
    digits_.assign(n + 1, 0);
    exps_.assign(n + 1, 0);
    signs_.assign(n + 1, 0);
    last_exp_ = std::string_view::npos;
    for (size_t j = 0; j < n; ++j) {
      const char c = s[start_ + j];
      dots_[j + 1] = dots_[j] + (c == '.');
      digits_[j + 1] = digits_[j] + digit(c);
      exps_[j + 1] = exps_[j] + (c == 'e' || c == 'E');
      signs_[j + 1] = signs_[j] + (c == '-' || c == '+');
      if (c == 'e' || c == 'E') last_exp_ = start_ + j;
    }
    mantissa_end_ = last_exp_ == std::string_view::npos ? end_ : last_exp_;
    // The exponent after the last "e": an optional "-" and at least one digit, its value held
    // within a billion.
    exponent_ok_ = false;
    exponent_ = 0;
    if (last_exp_ != std::string_view::npos) {
      size_t j = last_exp_ + 1;
      const bool negative = j < end_ && s[j] == '-';
      if (negative) ++j;
      exponent_ok_ = j < end_ && count(digits_, j, end_) == end_ - j;
      for (; exponent_ok_ && j < end_; ++j) exponent_ = std::min<int64_t>(exponent_ * 10 + (s[j] - '0'), 1'000'000'000);
      if (negative) exponent_ = -exponent_;
    }
    // The first non-zero digit at or after each place, and the last "." before each place.
    nonzero_.assign(n + 1, end_);
    for (size_t j = n; j-- > 0;) {
      const char c = s[start_ + j];
      nonzero_[j] = (c >= '1' && c <= '9' && start_ + j < mantissa_end_) ? start_ + j : nonzero_[j + 1];
    }
    failed_at_ = std::string_view::npos;
  }
  bool covers(std::string_view s, size_t i) const { return s.data() == s_.data() && i > start_ && i < end_; }
  size_t end() const { return end_; }

  // The finite number the text from i to the run's end reads as, if any.
  std::optional<double> number_from(size_t i) {
    size_t m = i;
    if (s_[m] == '+' || s_[m] == '-') ++m;
    // The grammar: a sign, digits with at most one ".", at least one digit, one exponent.
    const size_t exps = count(exps_, i, end_);
    if (exps > 1 || (exps == 1 && (!exponent_ok_ || last_exp_ < m))) return std::nullopt;
    const size_t me = mantissa_end_;
    if (count(signs_, m, me) != 0) return std::nullopt;
    if (count(dots_, m, me) > 1 || count(digits_, m, me) == 0) return std::nullopt;
    // The value's decimal order: certainly beyond the largest double needs no conversion.
    const size_t first = nonzero_[m - start_];
    if (first < me) {
      size_t dot = me;
      if (count(dots_, m, me) == 1) dot = m + s_.substr(m, me - m).find('.');
      const int64_t order = first < dot ? static_cast<int64_t>(dot - first) - 1 + exponent_
                                        : -static_cast<int64_t>(first - dot) + exponent_;
      if (order >= 309) return std::nullopt;
    }
    // A failure followed by a zero or a sign reads the same value again.
    if (failed_at_ != std::string_view::npos && failed_at_ + 1 == i &&
        (s_[failed_at_] == '0' || s_[failed_at_] == '+' || s_[failed_at_] == '-')) {
      failed_at_ = i;
      return std::nullopt;
    }
    std::optional<double> value = zwidget_css::number(s_.substr(i, end_ - i));
    if (!value) failed_at_ = i;
    return value;
  }

 private:
  size_t count(const std::vector<uint32_t>& prefix, size_t from, size_t to) const {
    return prefix[to - start_] - prefix[from - start_];
  }

  std::string_view s_;
  size_t start_ = 0, end_ = 0, last_exp_ = 0, mantissa_end_ = 0, failed_at_ = 0;
  bool exponent_ok_ = false;
  int64_t exponent_ = 0;
  std::vector<uint32_t> dots_, digits_, exps_, signs_;
  std::vector<size_t> nonzero_;
};

ValueTokens tokenize(Tokenizer kind, std::string_view s) {
  ValueTokens tokens;
  std::string pending;
  auto flush = [&] {
    if (!pending.empty()) tokens.push_back({std::move(pending), 0, false});
    pending.clear();
  };
  NumberRun run;
  bool have_run = false;
  size_t i = 0;
  while (i < s.size()) {
    if (!begins(kind, s, i)) {
      pending += s[i++];
      continue;
    }
    if (!have_run || !run.covers(s, i)) {
      run.reset(s, i);
      have_run = true;
    }
    const size_t end = run.end();
    const std::optional<double> value = run.number_from(i);
    if (!value) {
      pending += s[i++];
      continue;
    }
    size_t u = end;
    while (u < s.size() && (letter(s[u]) || s[u] == '%')) ++u;
    flush();
    tokens.push_back({std::string(s.substr(end, u - end)), *value, true});
    i = u;
    have_run = false;
  }
  flush();
  return tokens;
}

std::string trimmed(std::string_view s) { return zwidget_css::trim(s); }

bool is_none(std::string_view s) { return zwidget_css::iequals(s, "none"); }

}  // namespace

ValueTokens interpolation_tokens(std::string_view text) { return tokenize(Tokenizer::Interpolation, text); }
ValueTokens addition_tokens(std::string_view text) { return tokenize(Tokenizer::Addition, text); }

std::string render_tokens(const ValueTokens& tokens) {
  std::string out;
  for (const ValueToken& t : tokens) {
    if (t.is_number) zwidget_css::format_number_to(t.value, 6, out);
    out += t.text;
  }
  return out;
}

FunctionList function_list(std::string_view s) {
  FunctionList list;
  size_t at = 0;
  while (at < s.size()) {
    const size_t open = s.find('(', at);
    if (open == std::string_view::npos) break;
    int depth = 0;
    size_t close = std::string_view::npos;
    for (size_t k = open; k < s.size(); ++k) {
      if (s[k] == '(') ++depth;
      if (s[k] == ')' && --depth == 0) {
        close = k;
        break;
      }
    }
    if (close == std::string_view::npos) break;
    list.functions.push_back({zwidget_css::lower(zwidget_css::trim_view(s.substr(at, open - at))),
                              trimmed(s.substr(at, close + 1 - at))});
    at = close + 1;
  }
  list.rest = at < s.size() ? std::string(s.substr(at)) : std::string();
  return list;
}

std::vector<std::string> function_arguments(std::string_view function) {
  const size_t open = function.find('(');
  const size_t close = function.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
  std::vector<std::string> args = zwidget_css::split_top_level(function.substr(open + 1, close - open - 1), ',');
  for (std::string& a : args) a = trimmed(a);
  return args;
}

std::optional<std::string> canonical_functions(std::string_view text) {
  const FunctionList list = function_list(text);
  if (list.functions.empty() || !zwidget_css::trim_view(list.rest).empty()) return std::nullopt;
  std::string out;
  for (const TransformFunction& f : list.functions) {
    if (!out.empty()) out += ' ';
    const std::vector<std::string> args = function_arguments(f.text);
    if (args.size() == 1) {
      const std::string& a = args[0];
      const std::string& n = f.name;
      if (n == "skew" || n == "skewx") { out += "skew(" + a + ", 0)"; continue; }
      if (n == "skewy") { out += "skew(0, " + a + ")"; continue; }
      if (n == "scale") { out += "scale(" + a + ", " + a + ")"; continue; }
      if (n == "scalex") { out += "scale(" + a + ", 1)"; continue; }
      if (n == "scaley") { out += "scale(1, " + a + ")"; continue; }
      if (n == "translate" || n == "translatex") { out += "translate(" + a + ", 0)"; continue; }
      if (n == "translatey") { out += "translate(0, " + a + ")"; continue; }
    }
    out += f.name + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    out += ")";
  }
  return out;
}

namespace {

std::string identity_of(const TransformFunction& f) {
  const std::string& text = f.text;
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  std::string out = text.substr(0, open);
  const bool unit_one = f.name == "scale" || f.name == "scalex" || f.name == "scaley" ||
                        f.name == "scale3d" || f.name == "opacity" || f.name == "contrast" ||
                        f.name == "saturate" || f.name == "brightness";
  out += '(';
  const std::vector<std::string> args =
      zwidget_css::split_top_level(std::string_view(text).substr(open + 1, close - open - 1), ',');
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ',';
    const std::string& a = args[i];
    size_t lead = 0;
    while (lead < a.size() && (a[lead] == ' ' || a[lead] == '\t')) ++lead;
    out += a.substr(0, lead);
    if (unit_one) {
      out += '1';
    } else if (a.find('(') != std::string::npos) {
      out += '0';
    } else {
      const std::string_view rest = zwidget_css::trim_view(a);
      size_t k = 0;
      while (k < rest.size() && (digit(rest[k]) || rest[k] == '+' || rest[k] == '-' || rest[k] == '.')) ++k;
      out += '0';
      out += rest.substr(k);
    }
  }
  out += ')';
  return out;
}

}  // namespace

std::string identity_functions(std::string_view text) {
  const FunctionList list = function_list(text);
  if (list.functions.empty()) return std::string(text);
  std::string out;
  for (const TransformFunction& f : list.functions) {
    if (!out.empty()) out += ' ';
    out += identity_of(f);
  }
  return out;
}

bool is_translate_list(std::string_view text) {
  const FunctionList list = function_list(zwidget_css::lower(zwidget_css::trim_view(text)));
  if (list.functions.empty() || !zwidget_css::trim_view(list.rest).empty()) return false;
  for (const TransformFunction& f : list.functions) {
    if (f.name != "translate" && f.name != "translatex" && f.name != "translatey") return false;
  }
  return true;
}

std::string scale_functions(std::string_view text, double factor) {
  const FunctionList list = function_list(text);
  std::string out;
  for (const TransformFunction& f : list.functions) {
    if (!out.empty()) out += ' ';
    out += f.text.substr(0, f.text.find('('));
    out += '(';
    const std::vector<std::string> args = function_arguments(f.text);
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) out += ", ";
      const std::string& a = args[i];
      if (a.find('(') != std::string::npos) {
        out += "calc((" + a + ") * " + zwidget_css::format_number(factor, 4) + ")";
        continue;
      }
      for (const ValueToken& t : interpolation_tokens(a)) {
        if (t.is_number) zwidget_css::format_number_to(t.value * factor, 4, out);
        out += t.text;
      }
    }
    out += ')';
  }
  return out;
}

std::string interpolate_unmatched(std::string_view from, std::string_view to, double t) {
  // 1. A none side takes the identity functions of the other side.
  const std::string a = is_none(zwidget_css::trim_view(from)) ? identity_functions(to) : std::string(from);
  const std::string b = is_none(zwidget_css::trim_view(to)) ? identity_functions(from) : std::string(to);
  // 2. Both translations, each weighted.
  if (is_translate_list(a) && is_translate_list(b)) {
    return scale_functions(zwidget_css::trim_view(a), 1 - t) + " " + scale_functions(zwidget_css::trim_view(b), t);
  }
  // 3. Discrete.
  return std::string(t < 0.5 ? from : to);
}

InterpolationCache::InterpolationCache()
    : entries_(zw::make_keyed_string_map<std::optional<TokenPair>>()) {}

uint64_t InterpolationCache::entry_cost(std::string_view key,
                                        const std::optional<TokenPair>& pair) {
  // A node holds the key and the pair.
  constexpr uint64_t kNode = zw::map_node_cost(sizeof(std::string) + sizeof(std::optional<TokenPair>));
  uint64_t n = kNode + zw::string_heap_cost(key.size());
  if (!pair) return n;
  for (const ValueTokens* side : {&pair->first, &pair->second}) {
    if (side->capacity() != 0) n += zw::allocation_cost(side->capacity() * sizeof(ValueToken));
    for (const ValueToken& token : *side) n += zw::string_heap_cost(token.text.capacity());
  }
  return n;
}

namespace {

std::optional<TokenPair> pair_of(std::string_view from, std::string_view to) {
  // 1-2. Colours normalised; a none side takes the identity functions of the other side.
  std::string a = zwidget_css::normalize_colors(from);
  std::string b = zwidget_css::normalize_colors(to);
  if (is_none(a) && b.find('(') != std::string::npos) {
    a = identity_functions(b);
  } else if (is_none(b) && a.find('(') != std::string::npos) {
    b = identity_functions(a);
  }
  // 3. Split both values into interpolation tokens.
  ValueTokens ta = interpolation_tokens(a);
  ValueTokens tb = interpolation_tokens(b);
  // 4. Transform lists brought to one shape.
  if (ta.size() != tb.size()) {
    std::optional<std::string> ea = canonical_functions(a);
    std::optional<std::string> eb = canonical_functions(b);
    if (ea && eb) {
      ta = interpolation_tokens(*ea);
      tb = interpolation_tokens(*eb);
      if (ta.size() != tb.size()) {
        const FunctionList la = function_list(*ea);
        const FunctionList lb = function_list(*eb);
        const bool a_shorter = la.functions.size() < lb.functions.size();
        const FunctionList& shorter = a_shorter ? la : lb;
        const FunctionList& longer = a_shorter ? lb : la;
        bool prefix = la.functions.size() != lb.functions.size();
        for (size_t i = 0; prefix && i < shorter.functions.size(); ++i) {
          prefix = shorter.functions[i].name == longer.functions[i].name;
        }
        if (prefix) {
          std::string filler;
          for (size_t i = shorter.functions.size(); i < longer.functions.size(); ++i) {
            if (!filler.empty()) filler += ' ';
            filler += identity_functions(longer.functions[i].text);
          }
          std::string& padded = a_shorter ? *ea : *eb;
          padded += ' ';
          padded += filler;
          ta = interpolation_tokens(*ea);
          tb = interpolation_tokens(*eb);
        }
      }
    }
  }
  // 5. Values of different shapes do not interpolate.
  if (ta.size() != tb.size()) return std::nullopt;
  return TokenPair{std::move(ta), std::move(tb)};
}

// A normalised colour is the text "rgba(" followed by seven tokens: the red, green and blue
// channels and the alpha as plain numbers, with ", " between them.
constexpr size_t kColorTokens = 7;

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Whether the text token at i opens a normalised colour.
bool opens_color(const ValueTokens& tokens, size_t i) {
  if (i + kColorTokens >= tokens.size() || !ends_with(tokens[i].text, "rgba(")) return false;
  for (size_t k = 1; k <= kColorTokens; ++k) {
    const ValueToken& token = tokens[i + k];
    const bool channel = k % 2 == 1;
    if (token.is_number != channel) return false;
    if (channel ? !token.text.empty() : token.text != ", ") return false;
  }
  return true;
}

// The colour between the two colours whose channels begin at `first`, written as "r, g, b, a"
// (CSS Color 4, interpolating with alpha):
void blend_color(const ValueTokens& a, const ValueTokens& b, size_t first, double t, std::string& out) {
  const auto channel = [first](const ValueTokens& tokens, size_t k) { return tokens[first + 2 * k].value; };
  // 1. The alpha interpolates as a number.
  const double given_from = std::clamp(channel(a, 3), 0.0, 1.0);
  const double given_to = std::clamp(channel(b, 3), 0.0, 1.0);
  const double written = given_from + (given_to - given_from) * t;
  // The channels are weighted by each end's alpha as a colour word holds it, in 8 bits (so
  // Chromium weighs them too); the alpha written stays the exact blend, which the paint rounds
  // to the same 8 bits.
  const double from_alpha = std::round(given_from * 255) / 255;
  const double to_alpha = std::round(given_to * 255) / 255;
  const double alpha = from_alpha + (to_alpha - from_alpha) * t;
  for (size_t k = 0; k < 3; ++k) {
    // 2. Each colour channel is multiplied by its colour's alpha and interpolated so.
    const double from = channel(a, k) * from_alpha;
    const double to = channel(b, k) * to_alpha;
    double value = from + (to - from) * t;
    // 3. The result is divided by the interpolated alpha. Two transparent ends keep their
    //    channels' plain interpolation: the colour does not show, and a later end is not lost.
    value = alpha > 0 ? value / alpha : channel(a, k) + (channel(b, k) - channel(a, k)) * t;
    zwidget_css::format_number_to(std::clamp(value, 0.0, 255.0), 4, out);
    out += ", ";
  }
  zwidget_css::format_number_to(std::clamp(written, 0.0, 1.0), 4, out);
}

}  // namespace

std::string interpolate(InterpolationCache& cache, std::string_view from, std::string_view to, double t) {
  // 1. The ends, and a progress that is not finite, give an end value as it is.
  if (t == 0 || !std::isfinite(t)) return std::string(from);
  if (t == 1) return std::string(to);
  // 2. The key: the length of from, ":", from and to.
  std::string key = std::to_string(from.size());
  key += ':';
  key += from;
  key += to;
  std::optional<TokenPair> computed;
  const std::optional<TokenPair>* entry;
  if (auto it = cache.entries_.find(key); it != cache.entries_.end()) {
    entry = &it->second;
  } else {
    // 3-4. Pair the values and cache the pair; a full cache is emptied first.
    computed = pair_of(from, to);
    entry = &computed;
    const uint64_t cost = InterpolationCache::entry_cost(key, computed);
    if (key.size() <= InterpolationCache::kMaxKey &&
        cost <= InterpolationCache::kMaxEntryCostBytes) {
      if (cache.entries_.size() >= InterpolationCache::kMaxEntries ||
          cache.cost_bytes_ + cost > InterpolationCache::kMaxCostBytes) {
        zw::clear_and_release(cache.entries_);
        cache.key_bytes_ = 0;
        cache.cost_bytes_ = 0;
      }
      cache.key_bytes_ += key.size();
      cache.cost_bytes_ += cost;
      entry = &cache.entries_.emplace(std::move(key), std::move(computed)).first->second;
    }
  }
  // 5. Number by number, the text between agreeing; colours premultiplied.
  if (!entry->has_value()) return interpolate_unmatched(from, to, t);
  const auto& [ta, tb] = **entry;
  std::string out;
  for (size_t i = 0; i < ta.size(); ++i) {
    const ValueToken& x = ta[i];
    const ValueToken& y = tb[i];
    if (x.is_number != y.is_number) return interpolate_unmatched(from, to, t);
    if (!x.is_number && x.text == y.text && opens_color(ta, i) && opens_color(tb, i)) {
      out += x.text;
      blend_color(ta, tb, i + 1, t, out);
      i += kColorTokens;
      continue;
    }
    if (x.is_number) {
      if (x.text != y.text && x.value != 0 && y.value != 0) return interpolate_unmatched(from, to, t);
      zwidget_css::format_number_to(x.value + (y.value - x.value) * t, 4, out);
      out += paired_unit(x, y);
    } else {
      if (x.text != y.text) return interpolate_unmatched(from, to, t);
      out += x.text;
    }
  }
  return out;
}

}  // namespace zwidget_animations
