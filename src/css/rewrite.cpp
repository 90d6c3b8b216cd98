#include "css/rewrite.h"

#include <optional>
#include <unordered_map>

#include "css/text.h"

namespace zwidget_css {
namespace {

constexpr std::string_view kLightDark = "light-dark(";

// The position of the next light-dark( call at or after `pos` that is outside strings,
// comments and url() arguments and starts a word, or nothing.
std::optional<size_t> find_light_dark(std::string_view text, size_t pos) {
  while (text.size() - pos >= kLightDark.size()) {
    const size_t past = skip_opaque(text, pos);
    if (past != pos) {
      pos = past;
      continue;
    }
    if ((pos == 0 || !is_word_byte(text[pos - 1])) &&
        iequals(text.substr(pos, kLightDark.size()), kLightDark))
      return pos;
    ++pos;
  }
  return std::nullopt;
}

// The position of the ")" that closes a call whose arguments start at `pos`, stepping over
// opaque text, or the text length when it is not closed.
size_t close_of_call(std::string_view text, size_t pos) {
  size_t depth = 1;
  while (pos < text.size()) {
    const size_t past = skip_opaque(text, pos);
    if (past != pos) {
      pos = past;
      continue;
    }
    if (text[pos] == '(') {
      ++depth;
    } else if (text[pos] == ')' && --depth == 0) {
      return pos;
    }
    ++pos;
  }
  return text.size();
}

// The ")" that closes a parenthesis opened before `pos` (plain bytes, no opaque text), and
// whether a "," stands at its own depth; nothing when it is not closed.
struct Close {
  size_t pos = 0;
  size_t first_comma = std::string_view::npos;
};
std::optional<Close> plain_close(std::string_view text, size_t pos) {
  Close close;
  size_t depth = 1;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        close.pos = pos;
        return close;
      }
    } else if (c == ',' && depth == 1 && close.first_comma == std::string_view::npos) {
      close.first_comma = pos;
    }
  }
  return std::nullopt;
}

// The text with every closed call that starts with `opener` (exact bytes, anywhere) replaced by
// what `replace` appends for it; the scan stops at the first call that is not closed, and what is
// inserted is never rescanned. `replace` gets the call's start, where its arguments start and its
// Close.
template <typename Replace>
std::string rewrite_calls(std::string_view text, std::string_view opener, Replace replace) {
  if (text.size() < opener.size()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (text.size() - pos >= opener.size()) {
    const size_t start = text.find(opener, pos);
    if (start == std::string_view::npos || start + opener.size() == text.size()) break;
    const size_t args = start + opener.size();
    const std::optional<Close> close = plain_close(text, args);
    if (!close) break;
    out.append(text, pos, start - pos);
    replace(start, args, *close, out);
    pos = close->pos + 1;
  }
  out.append(text, pos, std::string_view::npos);
  return out;
}

}  // namespace

std::string resolve_light_dark(std::string_view text, bool dark, int32_t level) {
  // 1. Without a call the text is unchanged.
  std::optional<size_t> match = find_light_dark(text, 0);
  if (!match) return std::string(text);
  // 2. Past the nesting cap the call resolves to nothing.
  if (level >= kMaxLightDarkDepth) return std::string();
  // 3. Replace the calls in order.
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (size_t count = 0; count < kMaxLightDarkReplacements && match; ++count) {
    out.append(text, pos, *match - pos);
    const size_t args = *match + kLightDark.size();
    const size_t close = close_of_call(text, args);
    const std::vector<std::string> parts = split_top_level(text.substr(args, close - args), ',');
    std::string_view choice;
    if (parts.size() == 2) {
      choice = dark ? parts[1] : parts[0];
    } else if (!parts.empty()) {
      choice = parts[0];
    }
    out += resolve_light_dark(trim_view(choice), dark, level + 1);
    pos = close < text.size() ? close + 1 : close;
    match = find_light_dark(text, pos);
  }
  // 4. The rest as written.
  out.append(text, pos, std::string_view::npos);
  return out;
}

std::string substitute_variables(std::string_view text, const VariableList& variables) {
  constexpr std::string_view kVar = "var(";
  // The first pair of each name; a short list is searched directly.
  std::unordered_map<std::string_view, std::string_view> index;
  constexpr size_t kDirectSearch = 16;
  if (variables.size() > kDirectSearch) {
    index.reserve(variables.size());
    for (const auto& [name, value] : variables) index.emplace(name, value);
  }
  auto lookup = [&](std::string_view name) -> std::optional<std::string_view> {
    if (variables.size() > kDirectSearch) {
      const auto it = index.find(name);
      if (it == index.end()) return std::nullopt;
      return it->second;
    }
    for (const auto& [n, v] : variables)
      if (n == name) return std::string_view(v);
    return std::nullopt;
  };

  return rewrite_calls(text, kVar, [&](size_t start, size_t args, const Close& close, std::string& out) {
    const size_t name_end = std::min(close.first_comma, close.pos);
    if (const auto value = lookup(trim_view(text.substr(args, name_end - args)))) {
      out += *value;
    } else if (close.first_comma != std::string_view::npos) {
      out += trim_view(text.substr(close.first_comma + 1, close.pos - close.first_comma - 1));
    } else {
      out.append(text, start, close.pos + 1 - start);
    }
  });
}

std::string unwrap_where(std::string_view text) {
  return rewrite_calls(text, ":where(", [&](size_t start, size_t args, const Close& close, std::string& out) {
    const size_t after = close.pos + 1;
    const bool continues = after < text.size() && text[after] != ',' && text[after] != '{';
    if (close.first_comma != std::string_view::npos && continues) {
      out.append(text, start, after - start);
    } else {
      out.append(text, args, close.pos - args);
    }
  });
}

std::vector<StyleDeclaration> parse_declarations(std::string_view text) {
  constexpr std::string_view kImportant = "!important";
  // Declarations in order of their last occurrence; a replaced one leaves a hole that is
  // compacted at the end, so each name costs one hash lookup.
  std::vector<std::optional<StyleDeclaration>> slots;
  std::unordered_map<std::string, size_t> by_name;
  size_t holes = 0;
  constexpr size_t kCompactAt = 64;
  // 1. The parts between top-level semicolons.
  for (const std::string& part : split_top_level(text, ';')) {
    // 2. Name before the first ":", value after it; both must be non-empty.
    const size_t colon = part.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view name = trim_view(std::string_view(part).substr(0, colon));
    std::string_view value = trim_view(std::string_view(part).substr(colon + 1));
    if (name.empty() || value.empty()) continue;
    // 3. A trailing "!important" sets the priority.
    bool important = false;
    if (iends_with(value, kImportant)) {
      value = trim_view(value.substr(0, value.size() - kImportant.size()));
      important = true;
    }
    // 4-5. Custom property names keep their case; every name must be a valid property name.
    std::string key = name.substr(0, 2) == "--" ? std::string(name) : lower(name);
    if (!is_property_name(key)) continue;
    // 6. A later declaration replaces an earlier one of the same name.
    const auto [it, inserted] = by_name.try_emplace(key, slots.size());
    if (!inserted) {
      slots[it->second].reset();
      it->second = slots.size();
      // Compacted once the holes outnumber the live entries, so memory stays proportional to
      // the distinct names and each entry moves O(1) times on average.
      if (++holes > slots.size() / 2 && holes >= kCompactAt) {
        size_t live = 0;
        for (size_t k = 0; k < slots.size(); ++k) {
          if (!slots[k]) continue;
          by_name[slots[k]->name] = live;
          if (k != live) slots[live] = std::move(slots[k]);
          ++live;
        }
        slots.resize(live);
        holes = 0;
        it->second = slots.size();
      }
    }
    slots.emplace_back(StyleDeclaration{std::move(key), std::string(value), important});
  }
  std::vector<StyleDeclaration> out;
  out.reserve(by_name.size());
  for (auto& slot : slots)
    if (slot) out.push_back(std::move(*slot));
  return out;
}

}  // namespace zwidget_css
