/*
 * Checks the words of argv against a tool's ToolSpec and builds the usage text from that same
 * spec. read_args walks the words once from left to right, and the first bad one ends the walk
 * through usage_error, whose 2 becomes the error side of the result. Operand counts are checked
 * after the walk. Args holds views into argv and the spec's text, so both must outlive it.
 */
#include "common/args.h"

#include <cstdio>

#include "common/output.h"

namespace zw_tools {
namespace {

const OptionSpec* find_option(const ToolSpec& tool, std::string_view name) {
  for (const OptionSpec& o : tool.options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

}  // namespace

bool Args::has(std::string_view name) const {
  for (const Given& g : given_) {
    if (g.name == name) return true;
  }
  return false;
}

// A flag that was given yields an empty view; nullopt means the option did not appear at all.
std::optional<std::string_view> Args::value(std::string_view name) const {
  std::optional<std::string_view> last;
  for (const Given& g : given_) {
    if (g.name == name) last = g.value;
  }
  return last;
}

std::string usage_text(const ToolSpec& tool) {
  std::string out = "usage: ";
  out += tool.tool;
  if (!tool.options.empty()) out += " [OPTIONS]";
  if (!tool.operands.empty()) {
    out += ' ';
    out += tool.operands;
  }
  out += '\n';
  out += tool.summary;
  out += "\n\noptions:\n";
  // The option column is as wide as the widest "--name VALUE".
  size_t width = 6;  // "--help"
  for (const OptionSpec& o : tool.options) {
    // "--state NAME" counts 2 + 5 + 1 + 4 = 12 columns; a flag has no value name and so no space
    // before one.
    size_t w = 2 + o.name.size() + (o.value_name.empty() ? 0 : 1 + o.value_name.size());
    if (w > width) width = w;
  }
  auto line = [&](std::string_view name, std::string_view value, std::string_view help) {
    std::string left = "--";
    left += name;
    if (!value.empty()) {
      left += ' ';
      left += value;
    }
    out += "  ";
    out += left;
    // width is at least the size of every left part, so the subtraction cannot wrap. At width 12,
    // "--module" is followed by 12 - 8 + 2 = 6 spaces.
    out.append(width - left.size() + 2, ' ');
    out += help;
    out += '\n';
  };
  for (const OptionSpec& o : tool.options) line(o.name, o.value_name, o.help);
  line("help", "", "print this help and exit");
  if (!tool.notes.empty()) {
    out += '\n';
    out += tool.notes;
    if (tool.notes.back() != '\n') out += '\n';
  }
  return out;
}

int usage_error(const ToolSpec& tool, std::string_view message) {
  std::fflush(stdout);  // what the tool printed so far comes first
  std::string text(tool.tool);
  text += ": ";
  text += message;
  text += '\n';
  text += usage_text(tool);
  write_stderr(text);
  return 2;
}

zw::Result<Args, int> read_args(const ToolSpec& tool, int argc, char** argv) {
  Args args;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The size test makes an empty word and a lone "-" operands; after "--" every word is one.
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      args.operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // Help ends the walk at once, so a bad word after it goes unreported, while a bad word before
    // it wins.
    if (arg == "--help" || arg == "-h") {
      std::string text = usage_text(tool);
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
      return zw::Err(0);
    }
    if (arg.substr(0, 2) != "--") {
      return zw::Err(usage_error(tool, "unknown option " + std::string(arg)));
    }
    std::string_view name = arg.substr(2);
    std::optional<std::string_view> inline_value;
    // The split is at the first '=', so "--state=a=b" has the value "a=b". "--state=" sets
    // inline_value to an empty view, which still counts as a value.
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      inline_value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const OptionSpec* spec = find_option(tool, name);
    if (spec == nullptr) {
      return zw::Err(usage_error(tool, "unknown option --" + std::string(name)));
    }
    if (spec->value_name.empty()) {
      if (inline_value) {
        return zw::Err(usage_error(tool, "--" + std::string(name) + " takes no value"));
      }
      args.given_.push_back({spec->name, {}});
      continue;
    }
    if (inline_value) {
      args.given_.push_back({spec->name, *inline_value});
    } else if (i + 1 < argc) {
      // The next word is consumed whatever it looks like, even "--help" or "--".
      args.given_.push_back({spec->name, argv[++i]});
    } else {
      return zw::Err(usage_error(tool, "--" + std::string(name) + " needs a value (" +
                                           std::string(spec->value_name) + ")"));
    }
  }
  if (args.operands_.size() < tool.min_operands) {
    return zw::Err(usage_error(tool, "missing " + std::string(tool.operands)));
  }
  if (args.operands_.size() > tool.max_operands) {
    // Names the first surplus operand: with a maximum of 1, that is index 1.
    return zw::Err(usage_error(
        tool, "unexpected operand " + std::string(args.operands_[tool.max_operands])));
  }
  return args;
}

}  // namespace zw_tools
