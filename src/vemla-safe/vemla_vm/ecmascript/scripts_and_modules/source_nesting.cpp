// The nesting pre-scan and the parse step of the source pipeline.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_nesting.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "vemla-safe/jyr/jyr_parser/parser.h"

namespace vemla::source_nesting {

const char* source_kind_name(SourceKind kind) {
  switch (kind) {
#define VEMLA_SOURCE_KIND_NAME(name) \
  case SourceKind::name:             \
    return #name;
    VEMLA_SOURCE_KINDS(VEMLA_SOURCE_KIND_NAME)
#undef VEMLA_SOURCE_KIND_NAME
  }
  return "unknown source kind";
}

namespace {

// The byte classes of the scan, one table load per byte: word bytes (letters, digits, '$', '_'
// and every byte of a multi-byte sequence), digits and white space.
enum ByteClass : uint8_t { kWord = 1, kDigit = 2, kSpace = 4 };
constexpr std::array<uint8_t, 256> kByteClasses = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '$' || b == '_' || b >= 0x80) t[b] = kWord;
    if (b >= '0' && b <= '9') t[b] = kWord | kDigit;
  }
  for (int b : {9, 10, 12, 13, 32}) t[b] = kSpace;
  return t;
}();
bool is_word_byte(uint8_t b) { return kByteClasses[b] & kWord; }
bool is_digit(uint8_t b) { return kByteClasses[b] & kDigit; }

// A level of the scan: the implicit nestings opened on it, its `else` nestings and its opener
// ('S' outermost, 'T' a template substitution, else the bracket).
struct Level {
  uint32_t count = 0;
  uint32_t else_count = 0;
  uint8_t opener = 'S';
};

// What a word does to the scan: whether it opens an implicit nesting, and whether a slash after
// it starts a regular expression. Every word of either list has 2 to 10 bytes; a switch on the
// length keeps the scan of an ordinary identifier to one or two compares.
enum WordFlags : uint8_t { kNests = 1, kRegexpFollows = 2 };
uint8_t word_flags(std::string_view w) {
  switch (w.size()) {
    case 2:
      if (w == "if") return kNests;
      return w == "do" || w == "in" || w == "of" ? kNests | kRegexpFollows : 0;
    case 3:
      if (w == "for") return kNests;
      return w == "new" ? kNests | kRegexpFollows : 0;
    case 4:
      if (w == "with") return kNests;
      if (w == "else") return kRegexpFollows;
      return w == "void" || w == "case" ? kNests | kRegexpFollows : 0;
    case 5:
      if (w == "while") return kNests;
      return w == "await" || w == "yield" || w == "throw" ? kNests | kRegexpFollows : 0;
    case 6:
      return w == "typeof" || w == "delete" || w == "return" ? kNests | kRegexpFollows : 0;
    case 10:
      return w == "instanceof" ? kNests | kRegexpFollows : 0;
    default:
      return 0;
  }
}

}  // namespace

uint32_t estimate_nesting(std::string_view source) {
  const auto* s = reinterpret_cast<const uint8_t*>(source.data());
  const size_t n = source.size();
  std::vector<Level> levels(1);
  uint64_t depth = 1, max_depth = 1;
  bool in_template = false, regexp_allowed = true, after_close_brace = false;
  auto raise = [&](uint64_t by) { depth += by; };
  size_t i = 0;
  while (i < n) {
    const uint8_t b = s[i];
    if (in_template) {
      after_close_brace = false;
      if (b == '$' && i + 1 < n && s[i + 1] == '{') {
        levels.push_back(Level{0, 0, 'T'});
        raise(1);
        in_template = false;
        regexp_allowed = true;
        i += 2;
      } else if (b == '\\') {
        i += 2;
      } else if (b == '`') {
        in_template = false;
        regexp_allowed = false;
        i += 1;
      } else {
        i += 1;
      }
      max_depth = std::max(max_depth, depth);
      if (max_depth > kMaxNesting) return kMaxNesting + 1;
      continue;
    }
    // White space and comments.
    if (kByteClasses[b] & kSpace) {
      ++i;
      continue;
    }
    if (b == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t end = source.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
      continue;
    }
    if (b == '/' && i + 1 < n && s[i + 1] == '/') {
      size_t end = source.find('\n', i + 2);
      i = end == std::string_view::npos ? n : end;
      continue;
    }
    // A word after a closing brace starts a new statement, except `else`.
    if (after_close_brace && is_word_byte(b) && !is_digit(b)) {
      const bool is_else = source.substr(i, 4) == "else" && (i + 4 == n || (s[i + 4] < 0x80 && !is_word_byte(s[i + 4])));
      if (!is_else) {
        depth -= levels.back().count;
        levels.back().count = 0;
      }
    }
    after_close_brace = false;
    Level& top = levels.back();
    if (b == '"' || b == '\'') {
      ++i;
      while (i < n && s[i] != b && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
      i = std::min(i + 1, n);
      regexp_allowed = false;
    } else if (b == '(' || b == '[') {
      if (!regexp_allowed) {
        top.count += 1;
        raise(1);
      }
      levels.push_back(Level{0, 0, b});
      raise(1);
      regexp_allowed = true;
      ++i;
    } else if (b == '{') {
      levels.push_back(Level{0, 0, b});
      raise(1);
      regexp_allowed = true;
      ++i;
    } else if (b == ')' || b == ']' || b == '}') {
      bool resumed_template = false;
      if (levels.size() >= 2) {
        const Level popped = levels.back();
        levels.pop_back();
        depth -= popped.count + popped.else_count + 1;
        if (popped.opener == 'T' && b == '}') {
          in_template = true;
          resumed_template = true;
        }
      }
      regexp_allowed = b == '}' && !resumed_template;
      after_close_brace = b == '}';
      ++i;
    } else if (b == ',' || b == ';') {
      depth -= top.count;
      top.count = 0;
      regexp_allowed = true;
      ++i;
    } else if (b == '/' && regexp_allowed) {
      ++i;
      bool in_class = false;
      while (i < n && s[i] != '\n') {
        if (s[i] == '\\') {
          i += 2;
          continue;
        }
        if (s[i] == '[') in_class = true;
        else if (s[i] == ']') in_class = false;
        else if (s[i] == '/' && !in_class) break;
        ++i;
      }
      if (i < n && s[i] == '/') ++i;
      while (i < n && is_word_byte(s[i])) ++i;
      regexp_allowed = false;
    } else if (b == '`') {
      if (!regexp_allowed) {
        top.count += 1;
        raise(1);
      }
      in_template = true;
      ++i;
    } else if (b < 0x80 && !is_word_byte(b)) {
      top.count += 1;
      raise(1);
      regexp_allowed = !(b == '.' && i + 1 < n && !is_digit(s[i + 1]));
      ++i;
    } else {
      const size_t start = i;
      while (i < n && is_word_byte(s[i])) ++i;
      const std::string_view w = source.substr(start, i - start);
      const uint8_t flags = word_flags(w);
      if (w == "else") {
        top.else_count += 1;
        raise(1);
      } else if (flags & kNests) {
        top.count += 1;
        raise(1);
      }
      regexp_allowed = (flags & kRegexpFollows) != 0;
    }
    max_depth = std::max(max_depth, depth);
    if (max_depth > kMaxNesting) return kMaxNesting + 1;
  }
  return static_cast<uint32_t>(max_depth);
}

Diagnostics single_diagnostic(std::string_view message) {
  Diagnostics d;
  d.push_back(jyr_diagnostics::JyrDiagnostic::error(std::string(message)));
  return d;
}

bool is_interrupted_list(const Diagnostics& d) { return d.size() == 1 && d[0].message() == kInterrupted; }

zw::Result<jyr_parser::ParseResult, Diagnostics> check_source_nesting(jyr_allocator::Allocator& allocator,
                                                                     std::string_view source,
                                                                     const SourceOptions& options,
                                                                     const jyr_parser::InterruptCheck& interrupt) {
  if (estimate_nesting(source) > kMaxNesting) return zw::Err(single_diagnostic(kTooDeep));
  const jyr_span::SourceType goal =
      options.kind == SourceKind::Module ? jyr_span::SourceType::module() : jyr_span::SourceType::script();
  jyr_parser::ParseOptions parse_options;
  parse_options.lone_surrogates = options.lone_surrogates;
  parse_options.keep_comments = false;  // the analysis and the compiler read no comments
  jyr_parser::ParseResult parsed = jyr_parser::parse(allocator, source, goal, parse_options, interrupt);
  if (parsed.interrupted) return zw::Err(single_diagnostic(kInterrupted));
  // The parser also refuses a top-level new.target; in direct eval code that is the eval
  // operation's decision, so those diagnostics go on to the analysis's filter with the tree.
  const bool only_new_target = !parsed.panicked && std::all_of(parsed.errors.begin(), parsed.errors.end(), [](const auto& d) {
    return d.message() == kNewTargetOutsideFunction;
  });
  if (!parsed.errors.empty() && !(options.kind == SourceKind::DirectEval && only_new_target))
    return zw::Err(std::move(parsed.errors));
  return parsed;
}

}  // namespace vemla::source_nesting
