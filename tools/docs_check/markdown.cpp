/*
 * Reads Markdown line by line into tables and fenced blocks, and tells how two lists of names
 * differ. tables() and blocks() both split the text with lines_of, whose views point into the
 * caller's text, and copy what they keep into strings. Both move their line index past the lines
 * they have consumed. compare_lists works on plain name lists, and describe turns its result into
 * one line of text.
 */
#include "docs_check/markdown.h"

#include <algorithm>

namespace zw_docs {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A final line feed adds no empty line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool is_fence(std::string_view line) { return trim(line).substr(0, 3) == "```"; }

bool is_separator(std::string_view line) {
  line = trim(line);
  if (line.size() < 3 || line.front() != '|') return false;
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == '|' || c == '-' || c == ':' || c == ' '; });
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

std::vector<std::string> row_cells(std::string_view line) {
  line = trim(line);
  if (!line.empty() && line.front() == '|') line.remove_prefix(1);
  if (!line.empty() && line.back() == '|') line.remove_suffix(1);
  std::vector<std::string> cells;
  std::string cell;
  bool in_code = false;
  for (const char c : line) {
    if (c == '`') in_code = !in_code;
    // With the outer pipes gone, "| `a|b` | c |" gives "`a|b`" and "c". The backquotes stay in the
    // cell; code_of takes them off.
    if (c == '|' && !in_code) {
      cells.emplace_back(trim(cell));
      cell.clear();
      continue;
    }
    cell += c;
  }
  cells.emplace_back(trim(cell));
  return cells;
}

std::vector<Table> tables(std::string_view markdown) {
  const std::vector<std::string_view> lines = lines_of(markdown);
  std::vector<Table> found;
  bool in_block = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (is_fence(lines[i])) in_block = !in_block;
    // A closing fence has just cleared in_block but starts with a backquote, so it is passed over
    // here too.
    if (in_block || trim(lines[i]).substr(0, 1) != "|") continue;
    if (i + 1 >= lines.size() || !is_separator(lines[i + 1])) continue;
    Table table;
    table.header = row_cells(lines[i]);
    table.line = i + 1;
    size_t j = i + 2;
    for (; j < lines.size() && trim(lines[j]).substr(0, 1) == "|"; ++j) {
      table.rows.push_back(row_cells(lines[j]));
    }
    found.push_back(std::move(table));
    // The loop's ++i then lands on j, the first line after the table. No fence is missed by the
    // jump, since the lines skipped start with a pipe.
    i = j - 1;
  }
  return found;
}

std::vector<Block> blocks(std::string_view markdown) {
  const std::vector<std::string_view> lines = lines_of(markdown);
  std::vector<Block> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!is_fence(lines[i])) continue;
    Block block;
    // The inner trim drops the fence's indentation, so that substr(3) cuts exactly the three
    // backquotes is_fence found.
    block.info = std::string(trim(trim(lines[i]).substr(3)));
    block.line = i + 1;
    size_t j = i + 1;
    for (; j < lines.size() && !is_fence(lines[j]); ++j) {
      block.body.append(lines[j]);
      block.body += '\n';
    }
    found.push_back(std::move(block));
    // i rests on the closing fence and ++i passes it; otherwise it would open another block. A
    // block without a closing fence runs to the end of the text.
    i = j;
  }
  return found;
}

const Table* table_headed(const std::vector<Table>& all, std::string_view first) {
  for (const Table& table : all) {
    // The pointer refers into `all`, so it holds only while that vector lives unchanged.
    if (!table.header.empty() && table.header[0] == first) return &table;
  }
  return nullptr;
}

std::string code_of(std::string_view cell) {
  // The search inside keeps "`a` or `b`" whole: it starts and ends with a backquote but is two
  // spans.
  if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' &&
      cell.substr(1, cell.size() - 2).find('`') == std::string_view::npos) {
    return std::string(cell.substr(1, cell.size() - 2));
  }
  return std::string(cell);
}

Drift compare_lists(const std::vector<std::string>& documented, const std::vector<std::string>& coded) {
  Drift drift;
  for (const std::string& name : coded) {
    if (!contains(documented, name)) drift.missing.push_back(name);
  }
  // A name documented twice is extra the second time.
  std::vector<std::string> seen;
  for (const std::string& name : documented) {
    // Documented {a, a, x} against coded {a, b} gives extra {a, x} and missing {b}.
    if (!contains(coded, name) || contains(seen, name)) drift.extra.push_back(name);
    seen.push_back(name);
  }
  return drift;
}

std::string describe(const Drift& drift) {
  auto join = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
  };
  std::string text;
  if (!drift.missing.empty()) text += "missing: " + join(drift.missing);
  if (!drift.extra.empty()) text += (text.empty() ? "" : "; ") + std::string("extra: ") + join(drift.extra);
  return text;
}

}  // namespace zw_docs
