#pragma once
// Source positions of the script parser. A Span is a half-open range of two u32 byte offsets into
// the UTF-8 source text of one parse; every token, node, label and diagnostic position is one.
// Offsets count bytes, never characters, so a source text must be shorter than 4 GiB.

#include <cstdint>
#include <optional>
#include <string_view>

namespace jyr_span {

// Texts of 2^32 bytes or more are not lexed ("Source length exceeds 4 GiB limit").
inline constexpr uint64_t kMaxSourceLength = 0xFFFFFFFFull;

struct Span {
  uint32_t start = 0;
  uint32_t end = 0;

  constexpr Span() = default;
  constexpr Span(uint32_t s, uint32_t e) : start(s), end(e) {}
  static constexpr Span empty_at(uint32_t at) { return Span(at, at); }

  constexpr uint32_t size() const { return end - start; }
  constexpr bool is_empty() const { return start == end; }

  // The span from the smaller start to the larger end of the two.
  constexpr Span merge(Span other) const {
    return Span(start < other.start ? start : other.start, end > other.end ? end : other.end);
  }
  // The merged span when it lies inside `outer`, else nothing.
  constexpr std::optional<Span> merge_within(Span other, Span outer) const {
    Span m = merge(other);
    if (outer.start <= m.start && m.end <= outer.end) return m;
    return std::nullopt;
  }
  // The covered slice of `text`. A span outside the text or off a character boundary is an
  // internal invariant: the lexer's spans never are.
  std::string_view source_text(std::string_view text) const;

  friend constexpr bool operator==(Span, Span) = default;
};

// Debug form: Span { start: 1, end: 2 }.
std::string debug_string(Span span);

enum class Language : uint8_t { JavaScript = 0, TypeScript = 1, TypeScriptDefinition = 2 };
enum class ModuleKind : uint8_t { Script = 0, Module = 1, Unambiguous = 2, CommonJS = 3 };
enum class LanguageVariant : uint8_t { Standard = 0, Jsx = 1 };
enum class FileExtension : uint8_t { Js = 0, Mjs, Cjs, Jsx, Ts, Mts, Cts, Tsx, None = 8 };

// What kind of source a parse reads: four bytes. The engine parses JavaScript scripts and modules
// in the standard variant without a file extension.
struct SourceType {
  Language language = Language::JavaScript;
  ModuleKind module_kind = ModuleKind::Script;
  LanguageVariant variant = LanguageVariant::Standard;
  FileExtension extension = FileExtension::None;

  static constexpr SourceType script() { return SourceType{}; }
  static constexpr SourceType module() {
    SourceType t;
    t.module_kind = ModuleKind::Module;
    return t;
  }
  constexpr bool is_module() const { return module_kind == ModuleKind::Module; }
  constexpr bool is_script() const { return module_kind == ModuleKind::Script; }
  constexpr bool is_javascript() const { return language == Language::JavaScript; }
  constexpr bool is_typescript() const { return language != Language::JavaScript; }

  friend constexpr bool operator==(SourceType, SourceType) = default;
};
static_assert(sizeof(SourceType) == 4);

}  // namespace jyr_span
