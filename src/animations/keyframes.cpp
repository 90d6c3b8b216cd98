#include "animations/keyframes.h"

#include <algorithm>

#include "css/rewrite.h"
#include "css/text.h"

namespace zwidget_animations {

namespace {

constexpr std::string_view kWord = "keyframes";

std::string rule_name(std::string_view between) {
  std::string_view name = zwidget_css::trim_view(between);
  while (!name.empty() && (name.front() == '"' || name.front() == '\'')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == '"' || name.back() == '\'')) name.remove_suffix(1);
  return std::string(name);
}

// The keyframe blocks of a rule body, sorted stably by offset.
std::vector<Keyframe> read_blocks(TimingCache& cache, std::string_view body) {
  std::vector<Keyframe> frames;
  size_t at = 0;
  while (true) {
    // 1-2. The next block: its selectors up to the brace, its body up to the closing brace.
    const size_t open = body.find('{', at);
    if (open == std::string_view::npos) break;
    const size_t close = body.find('}', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view selectors = body.substr(at, open - at);
    // 3. The easing apart, the other declarations shared by the block's selectors.
    std::shared_ptr<const Timing> easing;
    auto declarations = std::make_shared<PropertyValues>();
    for (auto& d : zwidget_css::parse_declarations(body.substr(open + 1, close - open - 1))) {
      if (d.name == "animation-timing-function") {
        easing = Timing::parse(cache, d.value);
      } else {
        declarations->emplace_back(std::move(d.name), std::move(d.value));
      }
    }
    std::shared_ptr<const PropertyValues> shared = std::move(declarations);
    // 4. One keyframe per offset selector.
    for (const std::string& raw : zwidget_css::split_top_level(selectors, ',')) {
      const std::string selector = zwidget_css::lower(zwidget_css::trim_view(raw));
      double offset;
      if (selector == "from") {
        offset = 0;
      } else if (selector == "to") {
        offset = 1;
      } else if (selector.ends_with('%')) {
        const auto p = zwidget_css::number(std::string_view(selector).substr(0, selector.size() - 1));
        if (!p) continue;
        offset = *p / 100;
      } else {
        continue;
      }
      frames.push_back({easing, shared, offset});
    }
    // 5. Go on after the block.
    at = close + 1;
  }
  std::stable_sort(frames.begin(), frames.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.offset < b.offset; });
  return frames;
}

}  // namespace

void parse_keyframes(TimingCache& cache, std::string_view text, KeyframesTable& keyframes) {
  // The next "{" is kept in one forward cursor, so repeated words cost no repeated searches.
  size_t next_open = 0;
  size_t j = 0;
  while (text.size() - j >= kWord.size()) {
    // 1. Find the next @keyframes, letters in any case.
    if (!zwidget_css::iequals(text.substr(j, kWord.size()), kWord)) {
      ++j;
      continue;
    }
    const size_t after = j + kWord.size();
    // 2. The rule's opening brace; without one the scan goes on after the word.
    if (next_open != std::string_view::npos && next_open < after) next_open = text.find('{', after);
    if (next_open == std::string_view::npos) {
      j = after;
      continue;
    }
    // 3. Only after "@" or "@-webkit-", or at the very start.
    const bool opens = j == 0 || text[j - 1] == '@' ||
                       (j >= 9 && text.substr(j - 9, 9) == "@-webkit-");
    if (!opens) {
      j = after;
      continue;
    }
    // 4. The rule's name.
    std::string name = rule_name(text.substr(after, next_open - after));
    // 5. The closing brace; an unclosed rule ends the scan.
    size_t depth = 0;
    size_t close = std::string_view::npos;
    for (size_t k = next_open; k < text.size(); ++k) {
      if (text[k] == '{') {
        ++depth;
      } else if (text[k] == '}' && --depth == 0) {
        close = k;
        break;
      }
    }
    if (close == std::string_view::npos) return;
    // 6. Read the blocks; a later rule of the same name replaces an earlier one.
    keyframes.insert_or_assign(std::move(name),
                               read_blocks(cache, text.substr(next_open + 1, close - next_open - 1)));
    j = close + 1;
  }
}

}  // namespace zwidget_animations
