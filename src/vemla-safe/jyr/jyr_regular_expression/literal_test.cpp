// Regular-expression literals through the script parser: test262's literal tests (parse only, no
// interpreter) from the unpacked archive, every kept pattern tree printed back and read again, and
// the deepest pattern validated while the parser sits at its own nesting limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_ast/visit.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_regular_expression/display.h"
#include "vemla-safe/jyr/jyr_regular_expression/test_support.h"

namespace jyr_regular_expression {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte, line endings included, so the parser sees the file as stored. A
// file that cannot be opened gives an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Literal {
  const jyr_ast::RegExpLiteral* node;
};
// Gathers the literals in the order the walk enters them. The pointers lead into the program's
// tree, so they are valid only as long as that tree is.
struct Collector : jyr_ast::Visit<Collector> {
  std::vector<const jyr_ast::RegExpLiteral*> found;
  void enter_node(jyr_ast::AstKind kind, const jyr_ast::NodeHead& node) {
    if (kind == jyr_ast::AstKind::RegExpLiteral) found.push_back(static_cast<const jyr_ast::RegExpLiteral*>(&node));
  }
};

// Prints every kept pattern tree and reads it back with the literal's flags; returns the problems.
std::vector<std::string> round_trip_literals(const jyr_ast::Program& program, size_t& count) {
  // Problems are collected and not asserted, so that one caller can prefix them with a file name
  // and another can expect one. The count is added to and never reset, which lets a caller sum
  // over many programs.
  Collector c;
  c.walk_program(program);
  std::vector<std::string> problems;
  for (const jyr_ast::RegExpLiteral* r : c.found) {
    // Without a tree there is nothing to print; the literal is reported and left out of the count.
    if (!r->regex.pattern.pattern) {
      problems.push_back(std::string(r->raw) + " kept no tree");
      continue;
    }
    ++count;
    const std::string printed = to_string(*r->regex.pattern.pattern);
    Input in;
    in.pattern = printed;
    // The raw text is a slash, the pattern, a slash and the flags, hence the 2. For /a(b)c/u the
    // pattern has 5 characters, so the flags start at 7.
    in.flags = r->raw.substr(r->regex.pattern.text.size() + 2);
    auto again = LiteralParser::parse(in);
    std::string why;
    if (!again.ok()) {
      problems.push_back(std::string(r->raw) + " printed as " + printed + ", refused: " + std::string(again.error().message()));
    } else if (!testing::same_tree(*r->regex.pattern.pattern, *again->pattern(), &why)) {
      problems.push_back(std::string(r->raw) + " printed as " + printed + ", another tree: " + why);
    }
  }
  return problems;
}

// The test262 header fields a parse-only run needs.
struct Header {
  // Set only for a test that must fail while parsing.
  bool negative_parse = false;
  bool module = false;
};
// Finds the fields by plain text search between the header's markers and does not parse the YAML.
// A text without both markers keeps the defaults: a script that must be accepted.
Header read_header(const std::string& text) {
  Header h;
  const size_t start = text.find("/*---"), end = text.find("---*/");
  if (start == std::string::npos || end == std::string::npos) return h;
  const std::string yaml = text.substr(start, end - start);
  const size_t neg = yaml.find("negative:");
  if (neg != std::string::npos) {
    const size_t phase = yaml.find("phase:", neg);
    // Skips the 6 characters of "phase:" and compares the next 6 with " parse". A test that is
    // negative in a later phase gives false, since its source must still parse.
    h.negative_parse = phase != std::string::npos && yaml.compare(phase + 6, 6, " parse") == 0;
  }
  const size_t flags = yaml.find("flags:");
  // The word must stand on the same line as "flags:". If it is absent, find returns npos, the
  // largest value, and the comparison is false.
  h.module = flags != std::string::npos && yaml.find("module", flags) < yaml.find('\n', flags);
  return h;
}

// testdata/jyr_regular_expression/test262.expectations: "<path> accepted|rejected # reason".
std::map<std::string, std::string> read_expectations(std::vector<std::string>& problems) {
  std::map<std::string, std::string> out;
  std::ifstream in(ZW_SOURCE_DIR "/testdata/jyr_regular_expression/test262.expectations");
  // Reported as a problem without stopping; the map then stays empty.
  if (!in) problems.push_back("the expectations file is missing");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t hash = line.find(" # ");
    const size_t space = line.find(' ');
    // A line without a verdict is caught too: its first space is then the one that begins " # ",
    // so both positions are equal.
    if (hash == std::string::npos || space >= hash) {
      problems.push_back("an entry without a reason: " + line);
      continue;
    }
    // In "test/a.js accepted # why" the space is at 9 and the hash mark's space at 18, so the
    // verdict is the 8 characters from 10. A repeated path keeps its last verdict.
    out[line.substr(0, space)] = line.substr(space + 1, hash - space - 1);
  }
  return out;
}

// The header decides what each file should get. The expectations list may excuse a different
// verdict, but an entry that is not needed also fails the test, so the list cannot go stale.
TEST(Test262Literals, ParseNegativesAreRefusedAndEveryOtherFileIsAccepted) {
  const fs::path root = fs::path(ZW_BINARY_DIR) / "test262";
  // Stops here because the directory iterators below throw if their directory does not exist.
  ASSERT_TRUE(fs::exists(root / "test")) << "the test262 tree is missing: " << root;
  std::vector<std::string> problems;
  const auto expectations = read_expectations(problems);
  std::vector<fs::path> files;
  for (const char* dir : {"test/language/literals/regexp", "test/annexB/language/literals/regexp"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      const std::string name = e.path().filename().string();
      // In test262, files with _FIXTURE in their name are support files for other tests and not
      // tests themselves.
      if (e.path().extension() == ".js" && name.find("_FIXTURE") == std::string::npos) files.push_back(e.path());
    }
  }
  // Directory order is unspecified; sorting gives failures the same order on each run.
  std::sort(files.begin(), files.end());
  size_t refused = 0, accepted = 0, listed = 0, literals = 0;
  for (const fs::path& p : files) {
    const std::string text = read_file(p);
    const Header h = read_header(text);
    jyr_allocator::Allocator alloc;
    jyr_parser::ParseOptions options;
    // Without this option no tree is kept, and every literal would be reported by the round trip.
    options.parse_regular_expression = true;
    const auto r = jyr_parser::parse(alloc, text, h.module ? jyr_span::SourceType::module() : jyr_span::SourceType::script(),
                                     options);
    const bool ok = r.errors.empty();
    const std::string rel = fs::relative(p, root).string();
    const auto expected = expectations.find(rel);
    const bool want_ok = !h.negative_parse;
    if (ok != want_ok) {
      // The entry must name the verdict the file really got: a listed "accepted" does not excuse a
      // refusal.
      if (expected != expectations.end() && expected->second == (ok ? "accepted" : "rejected")) {
        ++listed;
      } else {
        problems.push_back(rel + (ok ? " accepted" : " refused: " + std::string(r.errors[0].message())));
      }
    } else if (expected != expectations.end()) {
      problems.push_back(rel + " is listed but gets the expected verdict");
    }
    (ok ? accepted : refused)++;
    if (ok && r.program) {
      for (auto& problem : round_trip_literals(*r.program, literals)) problems.push_back(rel + ": " + problem);
    }
  }
  // Guards against an incomplete archive, with which the loop would pass after checking little or
  // nothing.
  EXPECT_GT(files.size(), 190u);
  for (const auto& problem : problems) ADD_FAILURE() << problem;
  std::printf("test262 literals: %zu files, %zu accepted, %zu refused, %zu listed, %zu patterns printed back\n",
              files.size(), accepted, refused, listed, literals);
}

TEST(ScriptParser, ValidatesEveryLiteralAndKeepsTreesOnlyWhenAsked) {
  struct Case {
    const char* source;
    const char* message;  // "" for none
    size_t start, end;
  };
  // Offsets are those of the whole source and not of the pattern: in x = /a{2,1}/; the quantifier
  // covers 6 to 11. The row 1 /a/ 2 is two divisions and holds no literal at all.
  const Case cases[] = {
      {"x = /(/;", "Invalid regular expression: Unterminated capturing group", 5, 6},
      {"x = /a{2,1}/;", "Invalid regular expression: Numbers out of order in braced quantifier", 6, 11},
      {"x = /(?<a>)(?<a>)/;", "Invalid regular expression: Duplicated capturing group names", 8, 9},
      {"x = /\\p{ASCII=F}/u;", "Invalid regular expression: Invalid unicode property name", 14, 15},
      {"x = /a/gimsuyd;", "", 0, 0},
      {"x = /[/]/u;", "", 0, 0},
      {"x = /[/]/v;", "Invalid regular expression: Expected nonempty class set expression", 6, 6},
      {"x = 1 /a/ 2;", "", 0, 0},
      {"x = /\\u{110000}/u;", "Invalid regular expression: Invalid unicode escape sequence", 6, 7},
  };
  for (const Case& c : cases) {
    jyr_allocator::Allocator alloc;
    // Parsed with default options: patterns are validated even when their trees are not kept.
    const auto r = jyr_parser::parse(alloc, c.source, jyr_span::SourceType::script());
    if (*c.message == 0) {
      EXPECT_TRUE(r.errors.empty()) << c.source << ": " << (r.errors.empty() ? "" : r.errors[0].message());
      continue;
    }
    ASSERT_EQ(r.errors.size(), 1u) << c.source;
    EXPECT_EQ(r.errors[0].message(), c.message) << c.source;
    // Only the first label is compared; for duplicated group names that is the earlier name, at 8
    // to 9.
    const auto& label = (*r.errors[0].labels())[0];
    EXPECT_EQ(std::make_pair(label.offset, label.offset + label.length), std::make_pair(c.start, c.end)) << c.source;
  }
  // A bad flag is the lexer's error alone; the pattern is not looked at.
  jyr_allocator::Allocator alloc;
  const auto flags = jyr_parser::parse(alloc, "x = /(/gg;", jyr_span::SourceType::script());
  ASSERT_EQ(flags.errors.size(), 1u);
  EXPECT_EQ(std::string(flags.errors[0].message()).find("Invalid regular expression"), std::string::npos);
  // The flags' spans count from the flags in the source.
  const auto deep = jyr_parser::parse(alloc, "f(/(?<a>x)|(?<a>y)\\k<b>/u)", jyr_span::SourceType::script());
  ASSERT_EQ(deep.errors.size(), 1u);
  // Offset 18 is the backslash of \k<b>, which names no group. The two groups called a stand in
  // different alternatives and cause no error.
  EXPECT_EQ((*deep.errors[0].labels())[0].offset, 18u);

  // Trees are kept only with the option.
  size_t kept = 0;
  const auto plain = jyr_parser::parse(alloc, "/a(b)c/u.test(x)", jyr_span::SourceType::script());
  // The single problem is "kept no tree", and the count stays at zero because no tree was printed.
  EXPECT_TRUE(round_trip_literals(*plain.program, kept).size() == 1u && kept == 0u);
  jyr_parser::ParseOptions keep;
  keep.parse_regular_expression = true;
  const auto tree = jyr_parser::parse(alloc, "/a(b)c/u.test(x)", jyr_span::SourceType::script(), keep);
  EXPECT_TRUE(round_trip_literals(*tree.program, kept).empty());
  EXPECT_EQ(kept, 1u);
}

// Wraps the literal in script parentheses and the letter in pattern groups, so both depths can be
// set apart: nested_literal(2, 1) is ((/(a)/)).
std::string nested_literal(size_t parens, size_t groups) {
  std::string s(parens, '(');
  s += '/';
  s += std::string(groups, '(');
  s += 'a';
  s += std::string(groups, ')');
  s += '/';
  s += std::string(parens, ')');
  return s;
}

TEST(ScriptParser, DeepestPatternAtTheParsersNestingLimit) {
  // The allocator and the result end with each call, so only the verdict and a copy of the first
  // message leave it.
  auto parses = [](const std::string& source, std::string* first_error = nullptr) {
    jyr_allocator::Allocator alloc;
    jyr_parser::ParseOptions keep;
    keep.parse_regular_expression = true;
    const auto r = jyr_parser::parse(alloc, source, jyr_span::SourceType::script(), keep);
    if (!r.errors.empty() && first_error) *first_error = std::string(r.errors[0].message());
    return r.errors.empty();
  };
  // The deepest parenthesised expression the parser accepts around a 255-level pattern.
  size_t lo = 1, hi = 200000;
  // Binary search: lo moves only to accepted depths and hi only to refused ones, until they are
  // neighbours. The starting 200000 is taken as refused without being tried.
  while (lo + 1 < hi) {
    const size_t mid = (lo + hi) / 2;
    (parses(nested_literal(mid, 255)) ? lo : hi) = mid;
  }
  // Also covers the starting value 1, which the search itself never tries.
  ASSERT_TRUE(parses(nested_literal(lo, 255)));
  std::string error;
  // One more group at the same script depth must fail with the pattern's own nesting error, which
  // shows that 255 levels is the pattern's limit and that the script parser's limit did not strike
  // first.
  EXPECT_FALSE(parses(nested_literal(lo, 256), &error));
  EXPECT_EQ(error, "Invalid regular expression: Regular expression is nested too deeply");
  std::printf("parser nesting limit around a 255-level pattern: %zu parentheses\n", lo);
}

}  // namespace
}  // namespace jyr_regular_expression
