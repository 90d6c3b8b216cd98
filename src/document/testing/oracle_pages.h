#pragma once
// Test helper: the element-query pages of testdata/document with their recorded Chromium
// answers, and the book of listed deviations that an oracle test keeps its verdicts in. A
// difference must be listed ("page zwid field reason" lines, '#' for comments), and a listed one
// must still differ and be checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "json/parse.h"

namespace zwidget_document::testing {

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline const std::filesystem::path& oracle_dir() {
  static const std::filesystem::path dir =
      std::filesystem::path(ZW_SOURCE_DIR) / "testdata" / "document";
  return dir;
}

// Calls visit(name, markup, answers) for every page with the answers recorded in PAGE + `suffix`
// (a page without them fails the test and is passed over); the number of pages visited.
template <typename Visit>
int for_each_page(const std::string& suffix, Visit visit) {
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(oracle_dir())) {
    if (entry.path().extension() != ".html") continue;
    const std::string name = entry.path().stem().string();
    std::filesystem::path answers_path = entry.path();
    answers_path.replace_extension(suffix);
    auto answers = zwidget_json::parse(read_text(answers_path), 64, false);
    if (!answers.ok()) {
      ADD_FAILURE() << name << ": no answers in " << answers_path;
      continue;
    }
    visit(name, read_text(entry.path()), answers.value());
    ++pages;
  }
  return pages;
}

class DeviationBook {
 public:
  // The deviations listed in `file` of the pages' folder.
  explicit DeviationBook(const std::string& file) {
    std::istringstream in(read_text(oracle_dir() / file));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string page, zwid, field, reason;
      fields >> page >> zwid >> field;
      std::getline(fields, reason);
      EXPECT_FALSE(reason.empty()) << "a deviation without a reason: " << line;
      listed_[page + " " + zwid + " " + field] = reason;
    }
  }
  // One answer compared: a failure when it differs unlisted or agrees listed.
  void verdict(const std::string& page, int64_t zwid, const std::string& field, bool agrees,
               const std::string& got, const std::string& want) {
    ++checks;
    const std::string key = page + " " + std::to_string(zwid) + " " + field;
    const bool listed = listed_.count(key) != 0;
    if (listed) seen_.insert(key);
    if (agrees && listed) ADD_FAILURE() << key << ": listed as a deviation but agrees";
    if (!agrees && !listed) ADD_FAILURE() << key << ": got " << got << ", chromium " << want;
  }
  // Every listed deviation was checked.
  void expect_all_seen() const {
    for (const auto& [key, reason] : listed_)
      EXPECT_TRUE(seen_.count(key)) << key << ": a listed deviation that no page checks";
  }
  int checks = 0;

 private:
  std::map<std::string, std::string> listed_;
  std::set<std::string> seen_;
};

}  // namespace zwidget_document::testing
