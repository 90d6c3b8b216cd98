// The public conformance corpus (test262-parser-tests 0.0.5, testdata/jyr/) at the parser's level:
// every pass/ and pass-explicit/ file parses without a diagnostic, and every fail/ and early/ file
// parses or fails cleanly. Files named *.module.js are modules. Which fail/ and early/ files are
// refused is judged over parse plus analysis by the semantic corpus runner, against
// test262-parser-tests.expectations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_parser/parser.h"

namespace jyr_parser {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(ZW_SOURCE_DIR) / "testdata/jyr/test262-parser-tests";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> files(const char* dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(kRoot / dir)) {
    if (e.path().extension() == ".js") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The first diagnostic of a parse, or "" when it parses cleanly.
std::string first_error(const fs::path& p) {
  const std::string text = read_file(p);
  const bool module = p.filename().string().find(".module.js") != std::string::npos;
  jyr_allocator::Allocator alloc;
  ParseResult r = parse(alloc, text, module ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
  if (r.errors.empty()) return "";
  return std::string(r.errors[0].message());
}

TEST(Test262ParserTests, PassFilesParse) {
  size_t n = 0;
  for (const char* dir : {"pass", "pass-explicit"}) {
    for (const auto& p : files(dir)) {
      EXPECT_EQ(first_error(p), "") << dir << "/" << p.filename().string();
      ++n;
    }
  }
  EXPECT_GT(n, 3900u);
}

TEST(Test262ParserTests, FailAndEarlyFilesAreSafe) {
  size_t n = 0;
  for (const char* dir : {"fail", "early"}) {
    for (const auto& p : files(dir)) {
      (void)first_error(p);
      ++n;
    }
  }
  EXPECT_GT(n, 1300u);
}

}  // namespace
}  // namespace jyr_parser
