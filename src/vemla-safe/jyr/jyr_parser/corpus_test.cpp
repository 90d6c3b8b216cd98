// The public parser conformance corpus (test262-parser-tests 0.0.5, testdata/jyr/): every pass/ and
// pass-explicit/ file parses without a diagnostic and every fail/ file fails, except the deviations
// listed with their reasons in test262-parser-tests.expectations. Files named *.module.js are
// modules. early/ files need the semantic analysis and are only parsed for safety here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// file -> outcome ("parses")
std::map<std::string, std::string> expectations() {
  std::map<std::string, std::string> out;
  std::ifstream in(fs::path(ZW_SOURCE_DIR) / "testdata/jyr/test262-parser-tests.expectations");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t sp = line.find(' ');
    const size_t hash = line.find(" # ");
    EXPECT_NE(hash, std::string::npos) << "an expectation without a reason: " << line;
    out[line.substr(0, sp)] = line.substr(sp + 1, hash == std::string::npos ? std::string::npos : hash - sp - 1);
  }
  return out;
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
  const auto exp = expectations();
  size_t n = 0;
  for (const char* dir : {"pass", "pass-explicit"}) {
    for (const auto& p : files(dir)) {
      const std::string key = std::string(dir) + "/" + p.filename().string();
      const std::string err = first_error(p);
      if (exp.count(key)) {
        EXPECT_FALSE(err.empty()) << key << " is listed as a deviation but parses";
      } else {
        EXPECT_EQ(err, "") << key;
      }
      ++n;
    }
  }
  EXPECT_GT(n, 3900u);
}

TEST(Test262ParserTests, FailFilesFail) {
  const auto exp = expectations();
  size_t n = 0;
  for (const auto& p : files("fail")) {
    const std::string key = "fail/" + p.filename().string();
    const std::string err = first_error(p);
    auto it = exp.find(key);
    if (it != exp.end() && it->second == "parses") {
      EXPECT_EQ(err, "") << key << " is listed as parsing but fails with: " << err;
    } else {
      EXPECT_NE(err, "") << key << " parses";
    }
    ++n;
  }
  EXPECT_GT(n, 700u);
}

TEST(Test262ParserTests, EarlyFilesAreSafe) {
  // Judged once the semantic analysis exists; here each must simply parse or fail cleanly.
  size_t n = 0;
  for (const auto& p : files("early")) {
    (void)first_error(p);
    ++n;
  }
  EXPECT_GT(n, 600u);
}

}  // namespace
}  // namespace jyr_parser
