// Declaration lists: style texts into a block (with the fast path through the declaration
// cache), token lists into a block, and whole blocks merged.

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/utf8.h"
#include "vellum/container/document_container.h"
#include "vellum/css/css_math.h"
#include "vellum/css/css_parser.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/style.h"

namespace vellum {
namespace {

struct Span {
  uint32_t start = 0;
  uint32_t length = 0;
};

// CSS white space after preprocessing: space, tab, line feed, carriage return, form feed (not
// the vertical tab, which the tokenizer reads as a delimiter).
bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool is_name_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c >= 0x80;
}

// Whether the "(" at `open` starts an unquoted url token: the name before it is exactly "url"
// (any case, not the end of a longer name, an at-keyword or a hash) and no quote follows.
bool opens_unquoted_url(std::string_view text, size_t open) {
  if (open < 3) return false;
  const std::string_view name = text.substr(open - 3, 3);
  if ((name[0] | 0x20) != 'u' || (name[1] | 0x20) != 'r' || (name[2] | 0x20) != 'l') return false;
  if (open > 3) {
    const auto before = static_cast<unsigned char>(text[open - 4]);
    if (is_name_byte(before) || before == '@' || before == '#') return false;
  }
  size_t i = open + 1;
  while (i < text.size() && is_space_byte(text[i])) ++i;
  return i >= text.size() || (text[i] != '"' && text[i] != '\'');
}

// Cuts a style text into single declarations at ";" where the CSS syntax is at the top level:
// outside strings, url tokens, blocks and functions. Closing brackets are matched by kind, as
// the syntax matches them (a ")" inside "[...]" is an ordinary token). False when the text
// cannot be cut safely: a stray closing bracket, an open quote or bracket at the end, a newline
// inside quotes, a url token with a quote or "(" inside, nesting past kMaxFastNesting, a
// declaration that starts with "&" (a nested rule); and
// texts with a comment, a backslash or a brace anywhere, or with ill-formed UTF-8.
constexpr size_t kMaxFastNesting = 100;
bool cut_declarations(std::string_view text, std::vector<Span>& spans) {
  char quote = 0;
  std::string closers;  // the closing character of every open block, innermost last
  size_t start = 0;
  auto end_declaration = [&](size_t end) {
    size_t a = start, b = end;
    while (a < b && is_space_byte(text[a])) ++a;
    while (b > a && is_space_byte(text[b - 1])) --b;
    if (b > a) spans.push_back(Span{static_cast<uint32_t>(a), static_cast<uint32_t>(b - a)});
    start = end + 1;
  };
  // Bytes that matter to the cut; every other byte is skipped in a tight loop.
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("\\{}/()[];\"'\n\r\f")) t[c] = true;
    for (int c = 0x80; c < 0x100; ++c) t[c] = true;
    return t;
  }();
  bool non_ascii = false;
  for (size_t i = 0; i < text.size(); ++i) {
    while (i < text.size() && !kSpecial[static_cast<unsigned char>(text[i])]) ++i;
    if (i == text.size()) break;
    const char c = text[i];
    non_ascii = non_ascii || static_cast<unsigned char>(c) >= 0x80;
    // Comments, escapes and braces anywhere (quotes included) are left to the slow path.
    if (c == '\\' || c == '{' || c == '}' || (c == '/' && i + 1 < text.size() && text[i + 1] == '*'))
      return false;
    if (quote) {
      // A newline ends a string token before its closing quote; leave such texts to the
      // tokenizer.
      if (c == '\n' || c == '\r' || c == '\f') return false;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' && opens_unquoted_url(text, i)) {
      // An unquoted url runs to the first ")"; a quote or "(" inside makes a bad url.
      const size_t close = text.find(')', i + 1);
      if (close == std::string_view::npos) return false;
      if (text.substr(i + 1, close - i - 1).find_first_of("\"'(") != std::string_view::npos)
        return false;
      i = close;
    } else if (c == '(' || c == '[') {
      if (closers.size() == kMaxFastNesting) return false;
      closers.push_back(c == '(' ? ')' : ']');
    } else if (c == ')' || c == ']') {
      if (closers.empty()) return false;
      if (closers.back() == c) closers.pop_back();
    } else if (c == ';' && closers.empty()) {
      end_declaration(i);
    }
  }
  if (quote || !closers.empty()) return false;
  // A declaration list reads "&" as the start of a nested rule, which runs on past every ";" to
  // a block or the end of the text: only the whole-text parse knows where it ends.
  for (const Span& s : spans)
    if (text[s.start] == '&') return false;
  // The tokenizer reads ill-formed UTF-8 by its lead bytes, which may swallow a ";" that the
  // byte scan saw: such texts go through the whole-text parse.
  if (non_ascii && !zw::is_utf8(text)) return false;
  end_declaration(text.size());
  return true;
}

// A declaration named exactly "-vl-anim": the name, optional white space, then ":". (A span
// without the colon is no declaration at all, and the whole-text parse would not see the name.)
bool starts_animation_flag(std::string_view span) {
  constexpr std::string_view kFlag = "-vl-anim";
  if (span.substr(0, kFlag.size()) != kFlag) return false;
  size_t i = kFlag.size();
  while (i < span.size() && is_space_byte(span[i])) ++i;
  return i < span.size() && span[i] == ':';
}

// The cache key's last byte: which declaration filter was in force.
uint8_t policy_byte(DocumentContainer* container) {
  return container ? container->declaration_policy() : 0;
}

}  // namespace

void Style::replay(Names& names, const StyleEdits& edits, bool skip_raw) {
  if (builtin_.empty()) builtin_.reserve(edits.size());
  for (const StyleEdit& e : edits) {
    if (skip_raw && is_raw_declaration(names, e.property)) continue;
    if (e.kind == StyleEditKind::Set) {
      add_parsed_property(e.property, e.value);
    } else {
      remove_property(e.property, e.force);
    }
  }
}

void Style::add_text(Names& names, DeclarationCache& cache, std::string_view text,
                     std::string_view base_url, DocumentContainer* container) {
  // 1, 2. The fast path cuts the text into declarations, or leaves it to the slow path.
  thread_local std::vector<Span> reused;  // kept between calls: no allocation per text
  std::vector<Span> spans = std::move(reused);
  spans.clear();
  struct GiveBack {
    std::vector<Span>& spans;
    ~GiveBack() { reused = std::move(spans); }
  } give_back{spans};
  if (!base_url.empty() || !cut_declarations(text, spans))
    return add_text_slow(names, text, base_url, container);
  // 3. Each declaration from the cache, or parsed into a recording block and cached.
  const uint8_t policy = policy_byte(container);
  bool animation = false;
  char key[DeclarationCache::kMaxKeyBytes];
  for (const Span& s : spans) {
    const std::string_view span = text.substr(s.start, s.length);
    // 3.1. A "-vl-anim" declaration stops raw copies for the rest of the text. What follows it
    // are the values running animations sampled for this frame, a new text nearly every frame:
    // they are parsed each time and never cached, where they would only push out the
    // declarations that do repeat.
    const bool sampled = animation;
    if (starts_animation_flag(span)) animation = true;
    // 3.2. The key: the span and the policy byte. A key past the bound is never in the cache.
    const bool fits = !sampled && span.size() < DeclarationCache::kMaxKeyBytes;
    if (fits) {
      std::memcpy(key, span.data(), span.size());
      key[span.size()] = static_cast<char>(policy);
    }
    const std::string_view key_text(key, fits ? span.size() + 1 : 0);
    // 3.3. A hit.
    SharedEdits edits = fits ? cache.lookup(key_text) : nullptr;
    // 3.4. A miss.
    if (!edits) {
      CssTokens tokens = css_parser::normalize(span, css_parser::kComponentize);
      const bool cacheable = fits && !css_effects::has_viewport_units(tokens);
      Style recording = Style::recording();
      recording.add_declarations(names, std::move(tokens), "", container);
      edits = std::make_shared<const StyleEdits>(std::move(*recording.edits_));
      if (cacheable) cache.insert(key_text, edits);
    }
    // 3.5. Replay.
    replay(names, *edits, animation);
  }
}

void Style::add_text_slow(Names& names, std::string_view text, std::string_view base_url,
                          DocumentContainer* container) {
  add_declarations(names, css_parser::normalize(text, css_parser::kComponentize), base_url,
                   container);
}

void Style::add(Names& names, const CssTokens& tokens, std::string_view base_url,
                DocumentContainer* container) {
  add_declarations(names, tokens, base_url, container);
}

void Style::combine(const Style& other) {
  // 1. Other's declarations come after everything already here.
  const int64_t base = next_order_;
  auto checked_sum = [](int64_t a, int64_t b) {
    ZW_ASSERT(b <= INT64_MAX - a, "a combined order number within 64 bits");
    return a + b;
  };
  // 2. In ascending id, each keeping its place relative to the others.
  other.for_each([&](StringId id, const ParsedValue& v) {
    const int64_t before = next_order_;
    add_parsed_property(id, v);
    if (next_order_ != before) set_order(id, checked_sum(base, v.order));
  });
  // 3. The counter covers other's numbers.
  const int64_t end = checked_sum(base, other.next_order_);
  if (end > next_order_) next_order_ = end;
}

}  // namespace vellum
