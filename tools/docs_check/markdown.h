#pragma once
// What the documents' drift test reads from the Markdown of docs/: its pipe tables and its fenced
// code blocks. Only the forms docs/ writes are read: a table is a header row, a separator row of
// dashes and pipes, and the rows up to the first line that does not start with a pipe; a fenced
// block starts and ends with a line of three backquotes, the opening one with an info string.

#include <string>
#include <string_view>
#include <vector>

namespace zw_docs {

struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // every row as many cells as it has
  size_t line = 0;                             // of the header, from 1
};

struct Block {
  std::string info;  // the words after the opening backquotes
  std::string body;  // the lines between the fences, each ended by a line feed
  size_t line = 0;   // of the opening fence, from 1
};

// The cells of a table row: the text between its pipes, trimmed. A pipe inside backquotes
// belongs to the cell.
std::vector<std::string> row_cells(std::string_view line);

// Every table and every fenced block of a document, in order. Tables inside blocks are not
// tables.
std::vector<Table> tables(std::string_view markdown);
std::vector<Block> blocks(std::string_view markdown);

// The table whose first header cell is `first`, or null.
const Table* table_headed(const std::vector<Table>& all, std::string_view first);

// A cell's text without the backquotes of one code span that makes it up whole ("`el`" is
// "el"); any other cell as it is.
std::string code_of(std::string_view cell);

// How a documented list differs from the code's: the names the code has and the documents
// lack, and the names the documents have and the code lacks (or name twice), each in its
// list's order.
struct Drift {
  std::vector<std::string> missing;  // in the code, not documented
  std::vector<std::string> extra;    // documented, not in the code
  bool none() const { return missing.empty() && extra.empty(); }
};
Drift compare_lists(const std::vector<std::string>& documented, const std::vector<std::string>& coded);

// "missing: a, b; extra: c" (the parts that are empty are left out), for test messages.
std::string describe(const Drift& drift);

}  // namespace zw_docs
