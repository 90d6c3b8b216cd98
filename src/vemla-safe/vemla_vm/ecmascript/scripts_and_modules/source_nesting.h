#pragma once
// The nesting pre-scan and the parse of every source text the engine runs. The pre-scan is one
// forward pass over the bytes that estimates how deeply the syntax tree will nest and refuses an
// estimate above 3000 before the parser sees the text: the cheap first refusal of hostile text.
// It is not the only guard: the parser, the analysis and the compiler check the shared native
// stack budget and stop with "Nesting is too deep" where the estimate is defeated.

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "base/stack_budget.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/parse_result.h"

namespace vemla::source_nesting {

inline constexpr uint32_t kMaxNesting = 3000;
inline constexpr const char* kTooDeep = "Source text nests too deeply to be parsed";
inline constexpr const char* kInterrupted = "Script terminated: interrupted";
inline constexpr std::string_view kNewTargetOutsideFunction = "Unexpected new.target expression";

// Who runs the text: the parser's goal and the analysis's filters follow from it.
#define VEMLA_SOURCE_KINDS(X) X(IndirectEval) X(DirectEval) X(Script) X(Module)
enum class SourceKind : uint8_t {
#define VEMLA_SOURCE_KIND_ENUM(name) name,
  VEMLA_SOURCE_KINDS(VEMLA_SOURCE_KIND_ENUM)
#undef VEMLA_SOURCE_KIND_ENUM
};
const char* source_kind_name(SourceKind kind);
inline bool is_eval(SourceKind k) { return k == SourceKind::IndirectEval || k == SourceKind::DirectEval; }

struct SourceOptions {
  SourceKind kind = SourceKind::Script;
  // Strict from the start: eval code of a strict caller, a script parsed as strict.
  bool strict = false;
  // The text is WTF-8 made from a script string (eval code, a dynamic function): lone
  // surrogates are kept in its literals.
  bool lone_surrogates = false;
};

// The estimated maximum nesting of `source`, stopping as soon as it passes kMaxNesting (the
// answer is then kMaxNesting + 1).
uint32_t estimate_nesting(std::string_view source);

using Diagnostics = jyr_diagnostics::ErrorList;
// A one-diagnostic list with `message`, severity error, no labels.
Diagnostics single_diagnostic(std::string_view message);
// Whether `d` is exactly the interrupted list.
bool is_interrupted_list(const Diagnostics& d);

// The pre-scan, then one parse with the script goal (the module goal for modules) in
// `allocator`. Strictness is not the parser's: the analysis starts strict (build_semantic). For
// direct eval a parse whose only diagnostics are top-level new.target ones succeeds with them
// left in the result's errors, for build_semantic's filter.
zw::Result<jyr_parser::ParseResult, Diagnostics> check_source_nesting(jyr_allocator::Allocator& allocator,
                                                                     std::string_view source,
                                                                     const SourceOptions& options,
                                                                     const jyr_parser::InterruptCheck& interrupt);

}  // namespace vemla::source_nesting
