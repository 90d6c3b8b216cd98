#pragma once
// The source pipeline's steps around the parse: a script String to UTF-8 parse input (lone
// surrogates repaired), the semantic analysis with the direct-eval filter, and the SourceCode
// record of a text that parsed. Failures are diagnostics lists; nothing here throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_nesting.h"

namespace vemla::bytecode {
struct CompileSourceOptions;
}

namespace vemla::source_code {

using source_nesting::Diagnostics;
using source_nesting::SourceOptions;

// The text of `source` as UTF-8: unchanged when it is valid UTF-8, else with every lone
// surrogate replaced by U+FFFD.
std::string to_utf8_source_text(const Agent& agent, String source);

// The text of `source` for the parser: its WTF-8 bytes, lone surrogates kept (parse it with
// SourceOptions::lone_surrogates).
std::string to_source_text(const Agent& agent, String source);

// The analysis of `program`, strict from the start when the options say so. A direct eval's
// top-level `new.target`, super calls and super properties are left to PerformEval (their
// diagnostics dropped unless a non-arrow function or a static block encloses them).
// `parse_diagnostics` are the parser's diagnostics left for that filter (they come first).
zw::Result<jyr_semantic::Semantic, Diagnostics> build_semantic(const jyr_ast::Program& program,
                                                              const SourceOptions& options,
                                                              const jyr_semantic::InterruptCheck& interrupt,
                                                              zw::StackBudget budget, Diagnostics parse_diagnostics = {});

// The symbols PerformEval looks for at the top level of eval code (ECMAScript Contains: not
// inside non-arrow functions, static blocks or class field initialisers).
#define VEMLA_CONTAINS_SYMBOLS(X) X(NewTarget) X(SuperProperty) X(SuperCall) X(Arguments)
enum class ContainsSymbol : uint8_t {
#define VEMLA_CONTAINS_SYMBOL_ENUM(name) name,
  VEMLA_CONTAINS_SYMBOLS(VEMLA_CONTAINS_SYMBOL_ENUM)
#undef VEMLA_CONTAINS_SYMBOL_ENUM
};
// Which of the symbols the analysed program contains, as a bit set indexed by the enum.
uint32_t contained_symbols(const jyr_semantic::AstNodes& nodes);
inline bool has_symbol(uint32_t set, ContainsSymbol s) { return (set >> static_cast<unsigned>(s)) & 1; }

// The interrupt check of the parser and the analysis: the agent's poll (true: stop).
jyr_parser::InterruptCheck interrupt_check(Agent& agent);

// The agent's limits on a compile: the bytes its code may take (what the heap limit leaves, none
// without a limit) and the host's interrupt, asked as the code grows.
void set_compile_limits(Agent& agent, bytecode::CompileSourceOptions& options);

}  // namespace vemla::source_code
