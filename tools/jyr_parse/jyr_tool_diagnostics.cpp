#include "jyr_parse/jyr_tool_diagnostics.h"

#include <string>

#include "common/output.h"
#include "common/source_snippet.h"

namespace jyr_tool {

zw::Result<size_t, int> max_errors_option(const zw_tools::ToolSpec& tool,
                                          const zw_tools::Args& args) {
  const auto value = args.value("max-errors");
  if (!value) return size_t{20};
  size_t n = 0;
  if (value->empty() || value->size() > 9) {
    return zw::Err(zw_tools::usage_error(tool, "--max-errors takes a number, not \"" +
                                                   std::string(*value) + "\""));
  }
  for (char c : *value) {
    if (c < '0' || c > '9') {
      return zw::Err(zw_tools::usage_error(tool, "--max-errors takes a number, not \"" +
                                                     std::string(*value) + "\""));
    }
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  return n;
}

void print_diagnostics(std::string_view file, std::string_view text,
                       const jyr_diagnostics::ErrorList& errors, size_t max_errors) {
  const zw_tools::SourceMap map(text);
  const std::string name(file == "-" ? "<stdin>" : file);
  std::string out;
  size_t shown = 0;
  for (const jyr_diagnostics::JyrDiagnostic& e : errors) {
    if (max_errors != 0 && shown == max_errors) break;
    zw_tools::SnippetDiagnostic d;
    d.message = std::string(e.message());
    if (const auto code = e.code().display(); !code.empty()) d.message += " [" + code + "]";
    if (e.labels()) {
      for (const jyr_diagnostics::LabeledSpan& l : *e.labels()) {
        d.labels.push_back({l.offset, l.length, l.label.value_or(""), l.primary});
      }
    }
    if (e.help()) d.help = std::string(*e.help());
    out += zw_tools::render_diagnostic(name, map, d);
    ++shown;
  }
  if (shown < errors.size()) {
    out += std::to_string(errors.size() - shown) + " more diagnostic" +
           (errors.size() - shown == 1 ? "" : "s") + " not shown (--max-errors)\n";
  }
  zw_tools::write_stderr(out);
}

}  // namespace jyr_tool
