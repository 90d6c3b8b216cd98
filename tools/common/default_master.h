#pragma once
// The master style sheet the layout tools (vellum-dump, vellum-paint) style a page with unless
// told otherwise: the one the helper's renderer uses, testdata/pages/master.css, built into the
// tools so that they style a page alike from any directory.

#include <optional>
#include <string>
#include <string_view>

namespace zw_tools {

std::string_view default_master_sheet();

// The master sheet a tool's --master option names: the default without the option, none for
// "none", else the file's text; nothing when the file cannot be read (the tool has said why).
std::optional<std::string> read_master_option(std::string_view tool, std::optional<std::string_view> option);

// The help line of the option.
inline constexpr std::string_view kMasterHelp =
    "the master style sheet (default: the renderer's, testdata/pages/master.css; none: no sheet)";

}  // namespace zw_tools
