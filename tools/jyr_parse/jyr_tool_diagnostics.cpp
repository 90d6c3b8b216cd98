/*
 * Gathers a script tool's arguments and source text into one ScriptInput, and renders diagnostics
 * against that text. Failures while reading come back as an exit status for main to return, and
 * option errors are found before the input is read.
 */
#include "jyr_parse/jyr_tool_diagnostics.h"

#include <string>

#include "common/input.h"
#include "common/output.h"
#include "common/source_snippet.h"

namespace jyr_tool {

namespace {

// The value of --max-errors, or the usage error's status.
zw::Result<size_t, int> max_errors_option(const zw_tools::ToolSpec& tool,
                                          const zw_tools::Args& args) {
  const auto value = args.value(kMaxErrorsOption.name);
  if (!value) return size_t{20};
  // At most nine digits are taken, so n stays at or below 999999999 and cannot overflow a 32-bit
  // size_t.
  bool digits = !value->empty() && value->size() <= 9;
  size_t n = 0;
  for (char c : *value) {
    // Once false, digits stays false: "12x" stops adding at x and is refused below, as are "-1"
    // and an empty value.
    digits = digits && c >= '0' && c <= '9';
    if (digits) n = n * 10 + static_cast<size_t>(c - '0');
  }
  if (!digits) {
    return zw::Err(zw_tools::usage_error(tool, "--max-errors takes a number, not \"" +
                                                   std::string(*value) + "\""));
  }
  return n;
}

}  // namespace

zw::Result<ScriptInput, int> read_script_input(const zw_tools::ToolSpec& tool, int argc,
                                               char** argv) {
  auto args = zw_tools::read_args(tool, argc, argv);
  if (!args) return zw::Err(args.error());
  auto max_errors = max_errors_option(tool, *args);
  if (!max_errors) return zw::Err(max_errors.error());
  ScriptInput in;
  // args is moved from here, after max_errors_option has read it; later lines go through in.args.
  in.args = std::move(*args);
  in.path = in.args.operands()[0];
  auto text = zw_tools::read_input(tool.tool, in.path);
  if (!text) return zw::Err(1);
  in.text = std::move(*text);
  if (in.args.has(kModuleOption.name)) in.source_type = jyr_span::SourceType::module();
  in.max_errors = *max_errors;
  return in;
}

void print_diagnostics(std::string_view file, std::string_view text,
                       const jyr_diagnostics::ErrorList& errors, size_t max_errors,
                       std::string_view severity) {
  const zw_tools::SourceMap map(text);
  const std::string name(file == "-" ? "<stdin>" : file);
  std::string out;
  size_t shown = 0;
  for (const jyr_diagnostics::JyrDiagnostic& e : errors) {
    // Zero switches the limit off, so the loop runs through the whole list.
    if (max_errors != 0 && shown == max_errors) break;
    zw_tools::SnippetDiagnostic d;
    d.message = std::string(e.message());
    d.severity = std::string(severity);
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
  // With 25 errors and a limit of 20 this adds "5 more diagnostics"; with 21, "1 more diagnostic".
  if (shown < errors.size()) {
    out += std::to_string(errors.size() - shown) + " more diagnostic" +
           (errors.size() - shown == 1 ? "" : "s") + " not shown (--max-errors)\n";
  }
  zw_tools::write_stderr(out);
}

}  // namespace jyr_tool
