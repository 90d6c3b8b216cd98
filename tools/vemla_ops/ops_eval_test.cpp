// The golden matrix: every line recorded from node (testdata/vemla/abstract_ops.txt) evaluated by
// the engine, equal but for the deviations listed with their reasons in
// testdata/vemla/abstract_ops_deviations.txt. A missing matrix fails.

#include "ops_eval.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace vemla_ops {
namespace {

// A file that cannot be opened reads as an empty string, so a missing matrix shows up in the size
// check of the test and not here.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty lines are dropped, which is what lets the deviation loop look at d[0] without a length
// check.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

TEST(OperationMatrix, EveryRecordedLineMatches) {
  const std::string dir = std::string(ZW_SOURCE_DIR) + "/testdata/vemla/";
  std::vector<std::string> matrix = lines_of(read(dir + "abstract_ops.txt"));
  ASSERT_GT(matrix.size(), 30000u) << "the recorded matrix is missing";
  // Deviations: "LINE  # reason", the line as recorded.
  std::map<std::string, std::string> deviations;
  for (const std::string& d : lines_of(read(dir + "abstract_ops_deviations.txt"))) {
    if (d[0] == '#') continue;
    // The key must equal the recorded line byte for byte. "ToNumber num:1 -> num:1  # why" gives
    // the key "ToNumber num:1 -> num:1" and the reason "why", as the separator is four characters
    // long.
    size_t hash = d.find("  # ");
    ASSERT_NE(hash, std::string::npos) << "a deviation without its reason: " << d;
    deviations[d.substr(0, hash)] = d.substr(hash + 4);
  }
  Evaluator evaluator;
  size_t matched = 0, deviated = 0;
  for (const std::string& line : matrix) {
    size_t arrow = line.find(" -> ");
    ASSERT_NE(arrow, std::string::npos) << line;
    auto r = evaluator.evaluate(line.substr(0, arrow));
    // An evaluator error becomes result text too, so an unsupported line goes through the same
    // comparison and can be listed as a deviation.
    std::string got = r ? line.substr(0, arrow) + " -> " + *r : line.substr(0, arrow) + " -> unsupported: " + r.error();
    if (got == line) {
      ++matched;
      // A deviation the engine no longer shows must leave the list, or the test fails.
      EXPECT_EQ(deviations.count(line), 0u) << "listed as a deviation but matches: " << line;
      continue;
    }
    if (deviations.count(line)) {
      ++deviated;
      continue;
    }
    ADD_FAILURE() << "recorded: " << line << "\n  engine:   " << got;
  }
  // Holds only if each listed line occurs exactly once in the matrix and still differs.
  EXPECT_EQ(deviated, deviations.size()) << "a listed deviation is no line of the matrix";
  std::printf("matrix: %zu lines matched, %zu listed deviations\n", matched, deviated);
}

TEST(OperationMatrix, NotationErrors) {
  Evaluator evaluator;
  EXPECT_EQ(*evaluator.evaluate("ToNumber str:\"  12  \""), "num:12");
  // Strict equality of objects is identity, so this passes only because equal names in a line are
  // one object.
  EXPECT_EQ(*evaluator.evaluate("=== obj:valueOf1 obj:valueOf1"), "true");
  EXPECT_EQ(*evaluator.evaluate("== obj:valueOfSym sym:a"), "true");
  // A lone surrogate must come back as its escape, not as a replacement character.
  EXPECT_EQ(*evaluator.evaluate("ToString str:\"\\ud800x\""), "str:\"\\ud800x\"");
  EXPECT_FALSE(evaluator.evaluate("ToNumber"));
  EXPECT_FALSE(evaluator.evaluate("Frobnicate num:1"));
  EXPECT_FALSE(evaluator.evaluate("ToNumber obj:missing"));
  EXPECT_FALSE(evaluator.evaluate("ToNumber str:\"open"));
  EXPECT_FALSE(evaluator.evaluate("ToNumber big:0x10"));
  EXPECT_FALSE(evaluator.evaluate("ToNumber big:"));
  EXPECT_EQ(*evaluator.evaluate("+ big:36028797018963967 big:1"), "big:36028797018963968");
  // A mixed comparison goes by mathematical value: about -1.8e19 is below -1e19.
  EXPECT_EQ(*evaluator.evaluate("< big:-18446744073709551616 num:-1e19"), "true");
}

}  // namespace
}  // namespace vemla_ops
