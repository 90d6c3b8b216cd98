/*
 * Turns script text into a list of steps in one forward pass, stopping at the first fault.
 * parse_play_script cuts the text into lines, tokens_of splits each into words with their columns,
 * and the first word picks a row of kSteps. That row's operand letters then drive
 * LineParser::operand, one letter per word, which checks the word and stores it in the PlayStep.
 * Faults come back as finished error text, so no partial list of steps is returned.
 */
#include "play_script.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace demo_peer {
namespace {

// The text is a view into the script passed to parse_play_script, so a token is valid only while
// that script is.
struct Token {
  std::string_view text;
  uint32_t column = 0;  // 1-based byte column
};

// One step's grammar: its name and the operands it takes, each a letter: 'c' a coordinate,
// 'w' a width, 'm' milliseconds, 't' a theme, 'n' a frame name.
struct StepShape {
  std::string_view name;
  StepKind kind;
  // One letter per operand, so its length is also the exact operand count the parser demands.
  std::string_view operands;
  std::string_view usage;
};
// Adding a letter here needs a case in LineParser::operand, as its default branch treats an
// unknown letter as a frame name. A row may hold at most four 'c' letters, because operand has
// four coordinate slots.
constexpr StepShape kSteps[] = {
    {"tap", StepKind::tap, "cc", "tap X Y"},
    {"drag", StepKind::drag, "ccccm", "drag X1 Y1 X2 Y2 MS"},
    {"hover", StepKind::hover, "cc", "hover X Y"},
    {"width", StepKind::width, "w", "width W"},
    {"theme", StepKind::theme, "t", "theme dark|light"},
    {"wait", StepKind::wait, "m", "wait MS"},
    {"frame", StepKind::frame, "n", "frame NAME"},
};

// The '\r' counts as space so that a line ending in "\r\n" leaves no stray byte on its last token.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The tokens of one line up to its comment.
std::vector<Token> tokens_of(std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    if (is_space(line[i])) {
      ++i;
      continue;
    }
    // A '#' also ends a word it touches: "frame a#b" gives the tokens "frame" and "a".
    if (line[i] == '#') break;
    const size_t start = i;
    while (i < line.size() && !is_space(line[i]) && line[i] != '#') ++i;
    out.push_back({line.substr(start, i - start), uint32_t(start + 1)});
  }
  return out;
}

// A decimal number: an optional '-', digits, and optionally '.' and digits.
std::optional<double> decimal(std::string_view s) {
  // A lone "-" fails below, since no digit follows int_start. A leading '+', an exponent and "nan"
  // are refused too.
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  const size_t int_start = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  if (i == int_start) return std::nullopt;
  if (i < s.size() && s[i] == '.') {
    const size_t frac_start = ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == frac_start) return std::nullopt;
  }
  // The whole token must be used up, so "1x" fails here with i at 1. Tokens over 32 bytes are
  // refused however valid their digits.
  if (i != s.size() || s.size() > 32) return std::nullopt;
  // strtod needs a terminated string, which a view does not promise, hence the copy.
  return std::strtod(std::string(s).c_str(), nullptr);
}

bool frame_name_letter(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// Makes script text fit for a one-line message: bytes outside printable ASCII become '?', and past
// 40 bytes the rest is replaced by "...".
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  return out + (s.size() > 40 ? "...\"" : "\"");
}

class LineParser {
 public:
  LineParser(std::string_view file, uint32_t line) : file_(file), line_(line) {}

  std::string error(uint32_t column, const std::string& message) const {
    return std::string(file_) + ":" + std::to_string(line_) + ":" + std::to_string(column) +
           ": error: " + message;
  }

  // Reads one operand of `shape` into the step; an error text when it does not fit.
  std::optional<std::string> operand(char letter, const Token& t, PlayStep& step, size_t& coords) {
    switch (letter) {
      case 'c':
      case 'w': {
        const std::optional<double> v = decimal(t.text);
        if (!v) return error(t.column, quoted(t.text) + " is no number");
        // The bound is inclusive: 100000 passes and 100000.5 does not. Widths go through this
        // check before their own.
        if (!(std::fabs(*v) <= kMaxCoordinate)) {
          return error(t.column, quoted(t.text) + " is out of range (at most " +
                                     std::to_string(int64_t(kMaxCoordinate)) + " in magnitude)");
        }
        if (letter == 'w') {
          if (!(*v > 0)) return error(t.column, "a width is more than 0, not " + quoted(t.text));
          step.width = *v;
          return std::nullopt;
        }
        // coords counts the coordinates stored so far for this step, so the fourth 'c' of a drag
        // lands in y2.
        double* slots[] = {&step.x, &step.y, &step.x2, &step.y2};
        *slots[coords++] = *v;
        return std::nullopt;
      }
      case 'm': {
        int64_t ms = 0;
        for (char c : t.text) {
          if (!is_digit(c)) return error(t.column, quoted(t.text) + " is no whole number of milliseconds");
          ms = ms * 10 + (c - '0');
          // Checking after each digit keeps ms from overflowing: it is at most 3600000 before a
          // digit, so never above 36000009 after one.
          if (ms > kMaxStepMs) {
            return error(t.column, quoted(t.text) + " ms is more than an hour (" +
                                       std::to_string(kMaxStepMs) + " ms)");
          }
        }
        // Relies on the caller having set step.kind before it reads operands. A wait of 0 ms is
        // allowed.
        if (step.kind == StepKind::drag && ms == 0) return error(t.column, "a drag takes at least 1 ms");
        step.ms = ms;
        return std::nullopt;
      }
      case 't':
        if (t.text != "dark" && t.text != "light") {
          return error(t.column, "the theme is dark or light, not " + quoted(t.text));
        }
        step.dark = t.text == "dark";
        return std::nullopt;
      default: {
        // The letters exclude '.' and '/', so the name cannot climb out of a directory or name a
        // subdirectory.
        bool fits = !t.text.empty() && t.text.size() <= kMaxFrameName;
        for (char c : t.text) fits = fits && frame_name_letter(c);
        if (!fits) {
          return error(t.column, "a frame name is 1 to " + std::to_string(kMaxFrameName) +
                                     " letters, digits, '-' or '_', not " + quoted(t.text));
        }
        step.name = std::string(t.text);
        return std::nullopt;
      }
    }
  }

 private:
  std::string_view file_;
  uint32_t line_;
};

}  // namespace

zw::Result<std::vector<PlayStep>, std::string> parse_play_script(std::string_view text,
                                                                 std::string_view file) {
  std::vector<PlayStep> steps;
  uint32_t line_number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    // After a last line without '\n' this goes one past the end of the text, which ends the loop.
    at = end + 1;
    ++line_number;
    const std::vector<Token> tokens = tokens_of(line);
    if (tokens.empty()) continue;
    LineParser p(file, line_number);
    const StepShape* shape = nullptr;
    for (const StepShape& s : kSteps) {
      if (s.name == tokens[0].text) shape = &s;
    }
    if (!shape) {
      return zw::Err(p.error(tokens[0].column,
                             "unknown step " + quoted(tokens[0].text) +
                                 "; the steps are tap, drag, hover, width, theme, wait and frame"));
    }
    // Counts steps, not lines: blank and comment lines have already been skipped, and an unknown
    // step is reported ahead of this limit.
    if (steps.size() == kMaxSteps) {
      return zw::Err(p.error(tokens[0].column, "a play script holds at most " +
                                                   std::to_string(kMaxSteps) + " steps"));
    }
    PlayStep step;
    step.kind = shape->kind;
    step.line = line_number;
    size_t coords = 0;
    for (size_t i = 0; i < shape->operands.size(); ++i) {
      if (i + 1 >= tokens.size()) {
        // Points just past the last token given: in "tap 10" the "10" starts at column 5 and is 2
        // bytes long, so the column is 7.
        return zw::Err(p.error(uint32_t(tokens.back().column + tokens.back().text.size()),
                               "`" + std::string(shape->name) + "` takes " +
                                   std::to_string(shape->operands.size()) +
                                   (shape->operands.size() == 1 ? " operand: " : " operands: ") +
                                   std::string(shape->usage)));
      }
      if (auto e = p.operand(shape->operands[i], tokens[i + 1], step, coords)) return zw::Err(*e);
    }
    // Checked after the operands, so a faulty operand is reported before a surplus one.
    if (tokens.size() > shape->operands.size() + 1) {
      const Token& extra = tokens[shape->operands.size() + 1];
      return zw::Err(p.error(extra.column, "unexpected " + quoted(extra.text) + " after `" +
                                               std::string(shape->usage) + "`"));
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace demo_peer
