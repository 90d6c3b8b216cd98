#pragma once
// Test support for the corpora and differential data under testdata/css: reading their files,
// the corpus names of token kinds, and the expectations files that list each case known to
// differ, one per line as "case: reason". A case that differs must be listed; a listed case
// must still differ and must exist.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "vellum/css/css_token.h"

namespace vellum::css_corpus {

inline bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The kind names of the public tokenizer corpus and of the node tokenizer.
inline std::string corpus_kind(const CssToken& t) {
  switch (t.type) {
    case CssTokenType::Whitespace: return "whitespace-token";
    case CssTokenType::Ident: return "ident-token";
    case CssTokenType::Function: return "function-token";
    case CssTokenType::AtKeyword: return "at-keyword-token";
    case CssTokenType::Hash: return "hash-token";
    case CssTokenType::String: return "string-token";
    case CssTokenType::BadString: return "bad-string-token";
    case CssTokenType::Url: return "url-token";
    case CssTokenType::BadUrl: return "bad-url-token";
    case CssTokenType::Number: return "number-token";
    case CssTokenType::Percentage: return "percentage-token";
    case CssTokenType::Dimension: return "dimension-token";
    case CssTokenType::Cdo: return "CDO-token";
    case CssTokenType::Cdc: return "CDC-token";
    case ':': return "colon-token";
    case ';': return "semicolon-token";
    case ',': return "comma-token";
    case '(': case ')': case '[': case ']': case '{': case '}':
      return std::string(1, static_cast<char>(t.type)) + "-token";
    default: return "delim-token";
  }
}

// The listed cases of one expectations file, checked off as the cases run.
class Expectations {
 public:
  // False (with a test failure) when the file is missing or an entry has no reason. With
  // `prefixes`, only the entries whose case starts with one of them are kept.
  bool load(const std::string& path, std::initializer_list<std::string_view> prefixes = {}) {
    std::string text;
    if (!read_file(path, text)) {
      ADD_FAILURE() << "missing expectations file " << path;
      return false;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      const size_t colon = line.find(": ");
      if (colon == std::string::npos || colon + 2 >= line.size()) {
        ADD_FAILURE() << "an entry without a reason: " << line;
        return false;
      }
      const std::string name = line.substr(0, colon);
      bool wanted = prefixes.size() == 0;
      for (std::string_view p : prefixes) wanted = wanted || name.compare(0, p.size(), p) == 0;
      if (wanted) listed_[name] = line.substr(colon + 2);
    }
    return true;
  }
  // Records one case: `diff` is empty when it agrees. `input` is shown with a new difference.
  void check(const std::string& name, const std::string& diff, const std::string& input = {}) {
    const auto it = listed_.find(name);
    if (diff.empty()) {
      ++passed_;
      EXPECT_TRUE(it == listed_.end()) << name << " agrees now; remove it from the expectations";
    } else {
      ++failed_;
      EXPECT_TRUE(it != listed_.end()) << name << ": " << diff << (input.empty() ? "" : " in ")
                                       << input;
    }
    if (it != listed_.end()) listed_.erase(it);
  }
  // Fails for listed cases that never ran; returns "N passed, N expected differences".
  std::string finish() {
    for (const auto& [name, reason] : listed_) ADD_FAILURE() << "no such case: " << name;
    return std::to_string(passed_) + " agree, " + std::to_string(failed_) +
           " expected differences";
  }
  size_t total() const { return passed_ + failed_; }

 private:
  std::map<std::string, std::string> listed_;
  size_t passed_ = 0, failed_ = 0;
};

}  // namespace vellum::css_corpus
