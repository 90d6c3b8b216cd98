#include "animations/compose.h"

#include <algorithm>
#include <cmath>

#include "css/color.h"
#include "css/text.h"

namespace zwidget_animations {

namespace {

bool is_scale_function(std::string_view name) {
  return name == "scale" || name == "scalex" || name == "scaley" || name == "scale3d";
}

// The function name a text token opens, when it holds a "(": the lower-cased word between the
// last space or comma before its last "(" and that "(".
std::optional<std::string> opened_function(std::string_view text) {
  const size_t paren = text.rfind('(');
  if (paren == std::string_view::npos) return std::nullopt;
  const size_t cut = text.substr(0, paren).find_last_of(" ,");
  const size_t from = cut == std::string_view::npos ? 0 : cut + 1;
  return zwidget_css::lower(text.substr(from, paren - from));
}

// The function and colour channel a walk over addition tokens stands in.
struct TokenWalk {
  std::string function;
  int channel = -1;

  void text(std::string_view token) {
    if (auto name = opened_function(token)) {
      function = std::move(*name);
      channel = function == "rgba" ? 0 : -1;
    } else if (channel >= 0) {
      ++channel;
    }
  }
};

ValueTokens value_tokens_of(std::string_view text) { return addition_tokens(zwidget_css::normalize_colors(text)); }

}  // namespace

std::optional<std::string> add_values(std::string_view a, std::string_view b, bool scale_aware) {
  // 1. Both values as addition tokens of the same length.
  ValueTokens ta = value_tokens_of(a);
  const ValueTokens tb = value_tokens_of(b);
  if (ta.size() != tb.size()) return std::nullopt;
  // 2. Pair the tokens, tracking the function and colour channel.
  TokenWalk walk;
  for (size_t i = 0; i < ta.size(); ++i) {
    ValueToken& x = ta[i];
    const ValueToken& y = tb[i];
    if (x.is_number != y.is_number) return std::nullopt;
    if (x.is_number) {
      if (x.text != y.text && x.value != 0 && y.value != 0) return std::nullopt;
      double sum = x.value + y.value;
      if (scale_aware && is_scale_function(walk.function)) sum -= 1;
      if (walk.channel >= 0 && walk.channel <= 2) {
        sum = std::clamp(sum, 0.0, 255.0);
      } else if (walk.channel >= 3) {
        sum = std::clamp(sum, 0.0, 1.0);
      }
      x.text = paired_unit(x, y);
      x.value = sum;
    } else {
      if (!zwidget_css::iequals(x.text, y.text)) return std::nullopt;
      walk.text(x.text);
    }
  }
  // 3. Numbers with at most 6 decimals.
  return render_tokens(ta);
}

std::string compose_value(std::string_view underlying, std::string_view value, std::string_view property,
                          bool accumulate) {
  if (property == "transform") {
    const std::string_view u = zwidget_css::trim_view(underlying);
    const std::string_view v = zwidget_css::trim_view(value);
    if (u.empty() || zwidget_css::iequals(u, "none")) return std::string(v);
    if (v.empty() || zwidget_css::iequals(v, "none")) return std::string(u);
    if (accumulate) {
      if (auto sum = add_values(u, v, true)) return std::move(*sum);
    }
    // The value's transform list applies after the underlying one.
    std::string out(u);
    out += ' ';
    out += v;
    return out;
  }
  if (auto sum = add_values(underlying, value, false)) return std::move(*sum);
  return std::string(value);
}

std::string keyframe_entry_value(const WebValueState& state, size_t index) {
  const KeyframeEntry& entry = state.entries[index];
  // 1. A neutral entry stands for the underlying value.
  if (!entry.value) return state.underlying;
  // 2. Iteration composition: the final value times the current iteration, then this value on it.
  std::string v(*entry.value);
  const WebAnimation& animation = *state.animation;
  const double n = state.current_iteration;
  if (animation.iteration_composite == "accumulate" && std::isfinite(n) && n > 0 && state.final_value) {
    ValueTokens tokens = value_tokens_of(*state.final_value);
    TokenWalk walk;
    for (ValueToken& t : tokens) {
      if (!t.is_number) {
        walk.text(t.text);
      } else if (is_scale_function(walk.function)) {
        t.value = (t.value - 1) * n + 1;
      } else {
        t.value *= n;
      }
    }
    v = compose_value(render_tokens(tokens), v, state.property, true);
  }
  // 3. The entry's composite operation.
  if (entry.composite == "add") return compose_value(state.underlying, v, state.property, false);
  if (entry.composite == "accumulate") return compose_value(state.underlying, v, state.property, true);
  return v;
}

std::optional<std::string> web_value(InterpolationCache& cache, const WebAnimation& animation,
                                     std::string_view property, UnderlyingProvider provider, double p, double n) {
  WebValueState state;
  state.animation = &animation;
  state.property = property;
  state.current_iteration = n;
  // 1. One entry per keyframe that names the property: its last pair of that name.
  const auto value_in = [&](const WebKeyframe& k) -> const std::string* {
    for (auto it = k.values.rbegin(); it != k.values.rend(); ++it) {
      if (it->first == property) return &it->second;
    }
    return nullptr;
  };
  bool named = false, at_start = false, at_end = false;
  for (const WebKeyframe& k : animation.keyframes) {
    if (value_in(k) == nullptr) continue;
    named = true;
    at_start = at_start || k.offset == 0;
    at_end = at_end || k.offset == 1;
  }
  if (!named) return std::nullopt;
  auto& entries = state.entries;
  // 2. Neutral entries at 0 and 1 where no keyframe stands.
  if (!at_start) entries.push_back(KeyframeEntry{nullptr, "replace", 0, std::nullopt});
  for (const WebKeyframe& k : animation.keyframes) {
    const std::string* v = value_in(k);
    if (v == nullptr) continue;
    const std::string_view composite = k.composite.empty() ? std::string_view(animation.composite)
                                                           : std::string_view(k.composite);
    entries.push_back({k.easing.get(), composite, k.offset, std::string_view(*v)});
  }
  if (!at_end) entries.push_back(KeyframeEntry{nullptr, "replace", 1, std::nullopt});
  const auto at = [&](double offset) {
    return std::count_if(entries.begin(), entries.end(), [&](const KeyframeEntry& e) { return e.offset == offset; });
  };
  // 3. The underlying value, asked once.
  state.underlying = provider(property);
  // 4. The final value: the last entry at offset 1.
  for (size_t i = entries.size(); i-- > 0;) {
    if (entries[i].offset == 1) {
      state.final_value = entries[i].value;
      break;
    }
  }
  // 5. Before the start or past the end with several keyframes there: the outermost one.
  if (p < 0 && at(0) > 1) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].offset == 0) return keyframe_entry_value(state, i);
    }
  }
  if (p >= 1 && at(1) > 1) {
    for (size_t i = entries.size(); i-- > 0;) {
      if (entries[i].offset == 1) return keyframe_entry_value(state, i);
    }
  }
  // 6. The interval that holds the progress.
  size_t s = 0;
  if (p < 0) {
    s = 0;
  } else if (p >= 1) {
    s = entries.size() - 2;
  } else {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].offset <= p && entries[i].offset < 1) s = i;
    }
  }
  if (s + 1 >= entries.size()) return keyframe_entry_value(state, s);
  const KeyframeEntry& a = entries[s];
  const KeyframeEntry& b = entries[s + 1];
  // 7. The distance within the interval, eased by the start keyframe's easing.
  double distance = a.offset == b.offset ? 0 : (p - a.offset) / (b.offset - a.offset);
  if (a.easing != nullptr) distance = a.easing->web(false, distance);
  // 8. Interpolate between the two keyframes' values at that distance.
  return interpolate(cache, keyframe_entry_value(state, s), keyframe_entry_value(state, s + 1), distance);
}

void merge(ValueList& list, std::string_view property, std::string value) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& pair) { return pair.first == property; }),
             list.end());
  list.emplace_back(std::string(property), std::move(value));
}

const std::string* last_value(const ValueList& list, std::string_view property) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->first == property) return &it->second;
  }
  return nullptr;
}

const CssControl* override_in(const Controls& controls, int64_t element, std::string_view key) {
  const auto e = controls.find(element);
  if (e == controls.end()) return nullptr;
  const auto c = e->second.find(key);
  return c == e->second.end() ? nullptr : &c->second;
}

std::string key(std::string_view prefix, std::string_view name) {
  std::string out;
  out.reserve(prefix.size() + name.size());
  out += prefix;
  out += name;
  return out;
}

}  // namespace zwidget_animations
