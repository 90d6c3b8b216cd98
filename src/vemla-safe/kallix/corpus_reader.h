#pragma once
// Test-only: reads the differential corpus (testdata/kallix/corpus.jsonl, written by
// tools/gen/regexp_corpus/generate.mjs) and its expectations file. Strings are kept as UTF-16
// units, as node wrote them (lone surrogates included).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kallix::testing {

struct CorpusSubject {
  std::u16string subject;
  size_t last_index = 0;
  std::optional<std::vector<int64_t>> result;  // [start, end, g1start, g1end, ...], -1 unset
};

struct CorpusCase {
  size_t line = 0;
  std::u16string pattern;
  std::string flags;
  bool ok = false;
  std::vector<CorpusSubject> subjects;
};

// False with `error` set when the file is missing or malformed.
bool read_corpus(const std::string& path, std::vector<CorpusCase>& out, std::string& error);

// The pattern as WTF-8 (a lone surrogate as its three-byte form).
std::string to_wtf8(const std::u16string& s);
uint8_t flag_byte(const std::string& flags);
bool is_ascii(const std::u16string& s);

// An expectations file: one entry per line, `KIND FLAGS PATTERN-JSON # reason`, or
// `feature NAME # reason`; blank lines and lines starting with "#" are comments. Entries without
// a reason are refused.
struct Expectation {
  std::string kind;  // "accept" (we accept what node refuses), "reject", "exec", "feature"
  std::string flags;
  std::u16string pattern;
  std::string feature;
  std::string reason;
};
bool read_expectations(const std::string& path, std::vector<Expectation>& out, std::string& error);

}  // namespace kallix::testing
