#pragma once
// The script tools' diagnostics: the parser's diagnostic records printed in the compilers' form
// (see common/source_snippet.h), shared by jyr-lex and jyr-parse.

#include <cstddef>
#include <string_view>

#include "base/result.h"
#include "common/args.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"

namespace jyr_tool {

// The value of --max-errors (default 20, 0 for every diagnostic), or the usage error's status.
zw::Result<size_t, int> max_errors_option(const zw_tools::ToolSpec& tool,
                                          const zw_tools::Args& args);

// Prints up to `max_errors` diagnostics (0: all) on stderr, then how many were left out.
void print_diagnostics(std::string_view file, std::string_view text,
                       const jyr_diagnostics::ErrorList& errors, size_t max_errors);

}  // namespace jyr_tool
