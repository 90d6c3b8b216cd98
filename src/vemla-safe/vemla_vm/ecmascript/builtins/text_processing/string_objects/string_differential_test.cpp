// The String methods against node 20's answers (Unicode 17.0), generated once by
// testdata/vemla/strings/gen_strings.js: the case mapping of every code point and of Final_Sigma
// contexts, the four normalization forms of every code point and of the NormalizationTest
// sequences, trim of every code point, localeCompare 0 between every sequence and its canonical
// forms, and random strings with lone surrogates through every method. No mismatch is allowed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_normalize.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

// Compares the String methods with recorded answers. Most tests read a data file line by line,
// split it into fields, turn the hex fields into strings and call the native method directly with
// the string as receiver. The tests over whole code point ranges mark which ones the file lists
// and require the rest to show the default behaviour. The last test instead runs a whole script
// and compares its output line by line.
std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string part;
  while (std::getline(ss, part, sep)) out.push_back(part);
  // getline reports no empty field after a final separator, so it is added here: "a;" gives "a"
  // and "". Without it a line whose last mapping is empty would fail the field count checks.
  if (!line.empty() && line.back() == sep) out.emplace_back();
  return out;
}

// Reads space-separated hex numbers, so "0041 0301" gives 0x41 and 0x301. Empty pieces are
// skipped, and an empty field gives an empty list, so callers that take element 0 need a non-empty
// field.
std::vector<uint32_t> hex_list(const std::string& field) {
  std::vector<uint32_t> out;
  for (const std::string& h : split(field, ' ')) {
    if (!h.empty()) out.push_back(static_cast<uint32_t>(std::stoul(h, nullptr, 16)));
  }
  return out;
}

// Data lines of a testdata file (comments skipped); a missing file fails.
std::vector<std::string> data_lines(const char* name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR "/testdata/vemla/strings/") + name);
  // A non-fatal check: the caller goes on with an empty list, and the test is already marked as
  // failed.
  EXPECT_TRUE(in) << "missing testdata/vemla/strings/" << name;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

class StringDifferential : public RealmTest {
 protected:
  // Builds a string from UTF-16 code units, the form in which most expected results are stored.
  // Each number is narrowed to 16 bits, so a supplementary character must be given as its two
  // surrogates; from_code_points takes it as one number.
  String from_units(const std::vector<uint32_t>& u) {
    std::vector<uint16_t> units(u.begin(), u.end());
    return String::from_wtf8_buf(heap, Wtf8Buf::from_ill_formed_utf16(units.data(), units.size()));
  }
  String from_code_points(const std::vector<uint32_t>& cps) {
    Wtf8Buf b;
    for (uint32_t c : cps) b.push_code_point(c);
    return String::from_wtf8_buf(heap, std::move(b));
  }
  // Calls a built-in without any property lookup, with s as this, at most one argument and no new
  // target. A throw is recorded as a failure and yields an empty string, so the calling test can
  // continue.
  String call(JsResult<Value> (*method)(Agent&, Value, std::span<const Value>, std::optional<Object>, GcScope&), String s,
              std::optional<Value> argument = std::nullopt) {
    std::vector<Value> args;
    if (argument) args.push_back(*argument);
    JsResult<Value> r = method(agent, s.value(), args, std::nullopt, gc);
    EXPECT_TRUE(r);
    return r ? *String::try_from(*r) : String();
  }
  Value form(const char* name) { return String::from_str(heap, name).value(); }
};

TEST_F(StringDifferential, CaseOfEveryCodePoint) {
  std::vector<std::string> lines = data_lines("case.txt");
  // Guards against a truncated data file, with which the comparisons would cover too little.
  ASSERT_GT(lines.size(), 3000u);
  std::vector<bool> listed(0x110000);
  for (const std::string& line : lines) {
    const std::vector<std::string> f = split(line, ';');
    ASSERT_EQ(f.size(), 3u) << line;
    const uint32_t cp = hex_list(f[0])[0];
    listed[cp] = true;
    const String s = from_code_points({cp});
    // Compared by content with a list of units, because a mapping can be longer than its source:
    // U+00DF in upper case is "SS".
    EXPECT_TRUE(String::eq(heap, call(&string_prototype::to_upper_case, s), from_units(hex_list(f[1])))) << line;
    EXPECT_TRUE(String::eq(heap, call(&string_prototype::to_lower_case, s), from_units(hex_list(f[2])))) << line;
  }
  // Every other code point maps to itself (the receiver comes back).
  for (uint32_t cp = 0; cp < 0x110000; cp += 1) {
    // Surrogates are left out here; lone ones are exercised by the random strings.
    if (listed[cp] || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
    const String s = from_code_points({cp});
    // ASSERT stops at the first mismatch, which keeps one broken rule from printing a failure for
    // each of the remaining code points.
    ASSERT_EQ(call(&string_prototype::to_upper_case, s), s) << std::hex << cp;
    ASSERT_EQ(call(&string_prototype::to_lower_case, s), s) << std::hex << cp;
  }
}

TEST_F(StringDifferential, FinalSigmaContexts) {
  for (const std::string& line : data_lines("final_sigma.txt")) {
    const std::vector<std::string> f = split(line, ';');
    ASSERT_EQ(f.size(), 2u) << line;
    // Capital sigma lowers to U+03C2 at the end of a word and to U+03C3 elsewhere, so the result
    // depends on the neighbours and whole strings are needed.
    EXPECT_TRUE(String::eq(heap, call(&string_prototype::to_lower_case, from_units(hex_list(f[0]))),
                           from_units(hex_list(f[1]))))
        << line;
  }
}

TEST_F(StringDifferential, NormalizeEveryCodePoint) {
  // The order must match the columns of normalize.txt: form k is compared with field k + 1, so NFC
  // reads field 1 and NFKD field 4.
  const char* forms[] = {"NFC", "NFD", "NFKC", "NFKD"};
  std::vector<bool> listed(0x110000);
  for (const std::string& line : data_lines("normalize.txt")) {
    const std::vector<std::string> f = split(line, ';');
    ASSERT_EQ(f.size(), 5u) << line;
    const uint32_t cp = hex_list(f[0])[0];
    listed[cp] = true;
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(String::eq(heap, call(&string_prototype::normalize, from_code_points({cp}), form(forms[k])),
                             from_units(hex_list(f[k + 1]))))
          << forms[k] << ' ' << line;
    }
  }
  // Starts above ASCII, which no normalization form changes. Surrogates are not skipped, so a lone
  // one must come back unchanged from all four forms.
  for (uint32_t cp = 0x80; cp < 0x110000; ++cp) {
    if (listed[cp]) continue;
    const String s = from_code_points({cp});
    for (const char* name : forms) ASSERT_EQ(call(&string_prototype::normalize, s, form(name)), s) << std::hex << cp;
  }
}

// The sequences: NFC and NFKC against node, NFD and NFKD against the normalization module's file,
// and localeCompare 0 between the source and each canonically equivalent form.
TEST_F(StringDifferential, NormalizationTestSequences) {
  std::vector<std::string> nfc = data_lines("sequences_nfc.txt");
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/normalization_sequences.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> nfd;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') nfd.push_back(line);
  }
  // The two files are read in parallel, row i of one with row i of the other, so a difference in
  // length would pair unrelated sequences.
  ASSERT_EQ(nfc.size(), nfd.size());
  for (size_t i = 0; i < nfc.size(); ++i) {
    const std::vector<std::string> c = split(nfc[i], ';'), d = split(nfd[i], ';');
    ASSERT_TRUE(c.size() == 3 && d.size() == 3) << nfc[i];
    const String source = from_code_points(hex_list(c[0]));
    // The columns of both files are interleaved so that expected[k] belongs to forms[k]: 0 and 2
    // come from the first file, 1 and 3 from the second.
    const String expected[] = {from_code_points(hex_list(c[1])), from_code_points(hex_list(d[1])),
                               from_code_points(hex_list(c[2])), from_code_points(hex_list(d[2]))};
    const char* forms[] = {"NFC", "NFD", "NFKC", "NFKD"};
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(String::eq(heap, call(&string_prototype::normalize, source, form(forms[k])), expected[k]))
          << forms[k] << ' ' << nfc[i];
    }
    // Only NFC and NFD are canonically equivalent to the source. The compatibility forms can
    // differ from it, as U+FB01 becomes the two letters "fi".
    for (int k : {0, 1}) {
      // Calls the comparison function itself, not the localeCompare method.
      auto order = string_normalize::canonical_compare(agent, source, expected[k]);
      ASSERT_TRUE(order);
      EXPECT_EQ(*order, 0) << nfc[i];
    }
  }
}

TEST_F(StringDifferential, TrimOfEveryCodePoint) {
  std::vector<bool> white(0x110000);
  for (const std::string& line : data_lines("trim.txt")) white[hex_list(line)[0]] = true;
  for (uint32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    // Placed between two letters, even a white space character is not at an edge, so trim must
    // return this string unchanged.
    const String s = from_code_points({'x', cp, 'x'});
    const String edges = from_code_points({cp});
    const String trimmed = call(&string_prototype::trim, edges);
    // Checks both directions: a listed code point must vanish, and an unlisted one must remain.
    ASSERT_EQ(trimmed.is_empty_string(), static_cast<bool>(white[cp])) << std::hex << cp;
    ASSERT_EQ(call(&string_prototype::trim, s), s) << std::hex << cp;
  }
}

TEST_F(StringDifferential, RandomStringsThroughEveryMethod) {
  std::ifstream program_file(ZW_SOURCE_DIR "/testdata/vemla/strings/random_methods.js");
  std::ifstream expected_file(ZW_SOURCE_DIR "/testdata/vemla/strings/random_methods.expected");
  ASSERT_TRUE(program_file && expected_file);
  std::stringstream program, expected;
  program << program_file.rdbuf();
  expected << expected_file.rdbuf();
  auto r = script::run_script(agent, gc, program.str());
  ASSERT_TRUE(r) << error_of(r);
  // The script's result lacks the newline that ends the expected file. Adding it gives both splits
  // the same empty last element.
  const std::string got = text(*r) + "\n";
  const std::vector<std::string> a = split(got, '\n'), b = split(expected.str(), '\n');
  // Must be fatal, since the loop indexes b by the size of a. The loop itself uses EXPECT so that
  // every differing line is reported.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}

}  // namespace
}  // namespace vemla
