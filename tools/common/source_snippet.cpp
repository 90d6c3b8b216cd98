#include "common/source_snippet.h"

#include <algorithm>
#include <cstdint>

namespace zw_tools {
namespace {

// The widest part of a line a diagnostic shows, in code points, and how much of it comes before
// the span when the line has to be cut.
constexpr size_t kWindow = 120;
constexpr size_t kLead = 40;

void append_shown(std::string& out, const zw::DecodedCodePoint& d, std::string_view line, size_t at) {
  if (!d.cp || (*d.cp < 0x20 && *d.cp != '\t') || *d.cp == 0x7F ||
      (*d.cp >= 0x80 && *d.cp < 0xA0) || (*d.cp >= 0xD800 && *d.cp <= 0xDFFF)) {
    out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
  } else {
    out.append(line.substr(at, d.length));
  }
}

// The source line and caret line of the labels that sit on `line_no`.
void append_excerpt(std::string& out, const SourceMap& map, size_t line_no,
                    const std::vector<const SnippetLabel*>& labels) {
  const std::string_view line = map.line_text(line_no);
  const size_t base = map.line_start(line_no);
  // Each label's columns on this line, 0-based code points, end exclusive.
  struct Cols {
    size_t from, to;
    const SnippetLabel* label;
  };
  std::vector<Cols> cols;
  for (const SnippetLabel* l : labels) {
    const size_t start = std::min(l->offset - base, line.size());
    const size_t end = std::min(start + l->length, line.size());
    const size_t from = zw::count_code_points(line, start);
    size_t to = from + zw::count_code_points(line.substr(start), end - start);
    if (to == from) to = from + 1;  // an empty span, or one at the line's end: one caret
    cols.push_back({from, to, l});
  }
  // The window: the whole line when it is short, else kWindow code points around the first span.
  const size_t first = cols.front().from;
  size_t win_from = 0;
  size_t win_to = SIZE_MAX;
  if (zw::count_code_points(line, line.size()) > kWindow) {
    win_from = first > kLead ? first - kLead : 0;
    win_to = win_from + kWindow;
  }
  std::string shown;
  std::string carets;
  bool cut_before = win_from > 0;
  bool cut_after = false;
  if (cut_before) shown += "...";
  size_t index = 0;
  size_t at = 0;
  std::vector<char> marks;  // one per shown column: ' ', '\t', '^', '-'
  for (; at < line.size(); ++index) {
    const zw::DecodedCodePoint d = zw::decode_code_point(line, at);
    if (index >= win_to) {
      cut_after = true;
      break;
    }
    if (index >= win_from) {
      append_shown(shown, d, line, at);
      marks.push_back(d.cp == uint32_t{'\t'} ? '\t' : ' ');
    }
    at += d.length;
  }
  if (cut_after) shown += "...";
  // Columns past the line's end (a span at the end of the line) get a mark of their own.
  for (const Cols& c : cols) {
    const size_t to = std::min(c.to, win_to);
    if (to > win_from && to - win_from > marks.size()) marks.resize(to - win_from, ' ');
  }
  for (const Cols& c : cols) {
    for (size_t i = std::max(c.from, win_from); i < std::min(c.to, win_to); ++i) {
      char& m = marks[i - win_from];
      if (m != '^') m = c.label->primary ? '^' : '-';
    }
  }
  const std::string number = std::to_string(line_no);
  const std::string gutter(number.size(), ' ');
  carets.assign(cut_before ? 3 : 0, ' ');
  size_t last_mark = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] == '^' || marks[i] == '-') last_mark = i + 1;
  }
  for (size_t i = 0; i < last_mark; ++i) carets += marks[i];
  // Label texts follow the carets; when several labels share a line they are joined.
  std::string texts;
  for (const Cols& c : cols) {
    if (c.label->text.empty()) continue;
    if (!texts.empty()) texts += "; ";
    texts += c.label->text;
  }
  out += "    " + number + " | " + shown + "\n";
  out += "    " + gutter + " | " + carets;
  if (!texts.empty()) out += " " + texts;
  out += "\n";
}

}  // namespace

std::string render_diagnostic(std::string_view file, const SourceMap& map,
                              const SnippetDiagnostic& diagnostic) {
  const SnippetLabel* primary = nullptr;
  for (const SnippetLabel& l : diagnostic.labels) {
    if (l.primary) {
      primary = &l;
      break;
    }
  }
  if (primary == nullptr && !diagnostic.labels.empty()) primary = &diagnostic.labels.front();
  std::string out(file);
  auto header = [&](const SnippetLabel& l, std::string_view severity, std::string_view message) {
    const LineColumn at = map.position(l.offset);
    out += std::string(file) + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
           ": " + std::string(severity) + ": " + std::string(message) + "\n";
    return at.line;
  };
  if (primary == nullptr) {
    out += ": " + diagnostic.severity + ": " + diagnostic.message + "\n";
  } else {
    out.clear();
    const size_t line = header(*primary, diagnostic.severity, diagnostic.message);
    // The label the diagnostic points at gets the carets, even when none was marked primary.
    SnippetLabel pointed = *primary;
    pointed.primary = true;
    // That label, and every other label on its line, under one source line.
    std::vector<const SnippetLabel*> here{&pointed};
    for (const SnippetLabel& l : diagnostic.labels) {
      if (&l != primary && map.position(l.offset).line == line) here.push_back(&l);
    }
    append_excerpt(out, map, line, here);
    // Labels on other lines: a note each.
    for (const SnippetLabel& l : diagnostic.labels) {
      if (&l == primary || map.position(l.offset).line == line) continue;
      const size_t at = header(l, "note", l.text.empty() ? "here" : l.text);
      SnippetLabel bare = l;
      bare.text.clear();
      append_excerpt(out, map, at, {&bare});
    }
  }
  if (diagnostic.help) out += "help: " + *diagnostic.help + "\n";
  return out;
}

}  // namespace zw_tools
