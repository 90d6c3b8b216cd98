#pragma once
// The master style sheets of the layout tools (vellum-dump, vellum-paint). By default a page is
// styled as a browser styles a plain page: testdata/pages/master.css (the browser's element
// defaults the layout tests are written against), built into the tools so that they style a page
// alike from any directory. `--master widget` gives the sheet the helper's renderer styles a
// hosted widget with (the engine sheet, the form-control sheet and the widget profile's
// user-agent sheet, light theme), so a widget author sees the hosted picture.

#include <optional>
#include <string>
#include <string_view>

namespace zw_tools {

std::string_view default_master_sheet();

// The master sheet the hosted renderer builds for a widget in the light theme.
std::string widget_master_sheet();

// The master sheet a tool's --master option names: the default without the option, none for
// "none", the hosted renderer's for "widget", else the file's text; nothing when the file cannot be read (the tool has said why).
std::optional<std::string> read_master_option(std::string_view tool, std::optional<std::string_view> option);

// The help line of the option.
inline constexpr std::string_view kMasterHelp =
    "the master style sheet (default: the browser's element defaults, testdata/pages/master.css; "
    "widget: the hosted renderer's, light theme; none: no sheet)";

}  // namespace zw_tools
