// Runs test262's generated RegExp property-escape and v-flag class tests without an
// interpreter: the harness calls (buildString, testPropertyEscapes, testPropertyOfStrings,
// testExtendedCharacterClass) are read from the test files and carried out with the compiler
// and exec_utf16 under the script budget; negative tests must fail to compile. The corpus is the
// committed test262 archive, unpacked into the build tree; a missing tree fails. Files that
// fail on purpose are listed in testdata/kallix/test262.expectations with their reasons.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "vemla-safe/kallix/compile.h"

namespace kallix {
namespace {

namespace fs = std::filesystem;

// A forward reader over the text of one test file. It borrows the text, which must outlive it.
// Each reader skips separators first and leaves `i` just past what it took, so calls chain in the
// order the items stand in the file.
struct Cursor {
  const std::string& t;
  size_t i;
  // Commas count as blanks, so list elements and object members can be read one after another
  // without handling the separator.
  void ws() {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t' || t[i] == ',')) ++i;
  }
  // On a mismatch only the blanks are consumed, so the caller can try another token at the same
  // place.
  bool eat(const std::string& s) {
    ws();
    if (t.compare(i, s.size(), s) != 0) return false;
    i += s.size();
    return true;
  }
  // A regular-expression literal: pattern source and flags.
  bool regex(std::string& pattern, std::string& flags) {
    ws();
    if (i >= t.size() || t[i] != '/') return false;
    size_t j = i + 1;
    // A slash inside a class does not end the literal: /[/]/ has the pattern "[/]".
    bool in_class = false;
    while (j < t.size() && (in_class || t[j] != '/')) {
      // Steps over the escaped character too, so that \/ does not end the literal and \] does not
      // close the class.
      if (t[j] == '\\') ++j;
      else if (t[j] == '[') in_class = true;
      else if (t[j] == ']') in_class = false;
      ++j;
    }
    // Unterminated: `i` still stands on the opening slash.
    if (j >= t.size()) return false;
    pattern = t.substr(i + 1, j - i - 1);
    i = j + 1;
    flags.clear();
    while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) flags += t[i++];
    return true;
  }
  // A string literal as UTF-16.
  bool string(std::u16string& out) {
    ws();
    if (i >= t.size() || t[i] != '"') return false;
    ++i;
    out.clear();
    // Appends a code point as UTF-16. 0x1F600 less 0x10000 is 0xF600; its high bits 0x3D give
    // 0xD83D and its low ten bits 0x200 give 0xDE00.
    auto put = [&](uint32_t c) {
      if (c >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        out += static_cast<char16_t>(c);
      }
    };
    while (i < t.size() && t[i] != '"') {
      unsigned char c = static_cast<unsigned char>(t[i]);
      if (c == '\\') {
        char e = t[i + 1];
        i += 2;
        if (e == 'u') {
          if (t[i] == '{') {
            size_t close = t.find('}', i);
            put(static_cast<uint32_t>(std::stoul(t.substr(i + 1, close - i - 1), nullptr, 16)));
            i = close + 1;
          } else {
            put(static_cast<uint32_t>(std::stoul(t.substr(i, 4), nullptr, 16)));
            i += 4;
          }
        } else if (e == 'x') {
          put(static_cast<uint32_t>(std::stoul(t.substr(i, 2), nullptr, 16)));
          i += 2;
        } else {
          put(static_cast<unsigned char>(e));
        }
        continue;
      }
      size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      // Keeps the payload bits of the UTF-8 lead byte. For E2 82 AC the length is 3 and the mask
      // 0x0F, leaving 2; the two continuation bytes then bring it to 0x82 and 0x20AC.
      uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
      i += len;
      put(cp);
    }
    ++i;
    return true;
  }
  // Reads strings until something else comes, which must be the closing bracket. Results are
  // appended, so `out` should start empty.
  bool string_list(std::vector<std::u16string>& out) {
    if (!eat("[")) return false;
    std::u16string s;
    while (string(s)) out.push_back(s);
    return eat("]");
  }
  // False only when no bracket opens here, which is how run_file notices the end of a list of
  // pairs.
  bool number_list(std::vector<uint32_t>& out) {
    if (!eat("[")) return false;
    for (;;) {
      ws();
      if (i < t.size() && t[i] == ']') return ++i, true;
      size_t used = 0;
      // Base 0 accepts the 0x prefix, and `used` tells how far the number reached. Sixteen
      // characters are ample for 0x10FFFF, and the cut avoids copying the rest of the file for
      // each number.
      out.push_back(static_cast<uint32_t>(std::stoul(t.substr(i, 16), &used, 0)));
      i += used;
    }
  }
};

uint8_t flag_byte(const std::string& f) { return kallix::Flags::byte_of_letters(f); }

// Asks only for a match from index 0; that it spans the string has to come from the pattern's own
// anchors. `why` is written only when the run was stopped, so callers can tell that from a plain
// mismatch.
bool whole_match(const Regex& re, const std::u16string& s, std::string& why) {
  ExecResult r = re.exec_utf16(reinterpret_cast<const uint16_t*>(s.data()), s.size(), 0, false, ExecBudget::script_default());
  if (r.stopped()) why = std::string("stopped: ") + stop_reason_name(r.stop);
  return r.matched();
}

// Carries out one file; returns "" when it passes, else why not.
std::string run_file(const std::string& text) {
  size_t end_header = text.find("---*/");
  if (end_header == std::string::npos) return "no header";
  std::string header = text.substr(0, end_header);
  std::string body = text.substr(end_header + 5);
  // Both marks are needed: only an error expected in the parse phase means that the pattern must
  // not compile.
  bool negative = header.find("negative:") != std::string::npos && header.find("phase: parse") != std::string::npos;
  if (negative) {
    size_t n = 0;
    // Takes literals that open a line; at + 1 steps over the newline onto the slash.
    for (size_t at = body.find("\n/"); at != std::string::npos; at = body.find("\n/", at + 1)) {
      Cursor r{body, at + 1};
      std::string p, f;
      if (!r.regex(p, f)) continue;
      ++n;
      if (Regex::from_code_points(p, flag_byte(f)).ok()) return "/" + p + "/" + f + " compiles but must not";
    }
    // Without a single literal nothing was tested, so that counts as a failure too.
    return n ? "" : "no literal in a negative test";
  }
  // Filled by the buildString pass and read by the testPropertyEscapes pass, so the passes must
  // keep this order.
  std::map<std::string, std::u16string> strings;
  // Aliases compile to one program; a program already run on a string is not run again.
  std::set<std::string> done;
  // The key spells out bracket ranges, inversion and ASCII bitmaps beside the listing, so programs
  // that differ in any of these are run separately. The variable name is part of it because the
  // same program on another string is a new check.
  auto program_key = [](const Regex& re, const std::string& var) {
    std::string key = var + "\n" + re.program().listing();
    for (const BracketContents& c : re.program().brackets) {
      key += c.invert ? "^" : "+";
      for (const Interval& iv : c.cps) key += " " + std::to_string(iv.lo) + "-" + std::to_string(iv.hi);
    }
    for (const AsciiBitmap& c : re.program().ascii_brackets) key += c.debug();
    return key;
  };
  size_t checks = 0;
  for (size_t at = body.find("const "); at != std::string::npos; at = body.find("const ", at + 1)) {
    Cursor r{body, at + 6};
    size_t name_end = body.find(' ', r.i);
    std::string name = body.substr(r.i, name_end - r.i);
    r.i = name_end;
    // Other constants are simply passed over; once this opening has matched, a bad layout is an
    // error.
    if (!r.eat("= buildString({") || !r.eat("loneCodePoints:")) continue;
    std::vector<uint32_t> lone, bounds;
    if (!r.number_list(lone) || !r.eat("ranges:") || !r.eat("[")) return "malformed buildString";
    std::u16string s;
    auto put = [&](uint32_t cp) {
      if (cp >= 0x10000) {
        s += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        s += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        s += static_cast<char16_t>(cp);
      }
    };
    for (uint32_t cp : lone) put(cp);
    for (;;) {
      std::vector<uint32_t> pair;
      // Each pair is an inclusive range: [0x41, 0x43] appends three characters. The outer closing
      // bracket makes number_list return false and ends the loop.
      if (!r.number_list(pair)) break;
      for (uint32_t cp = pair[0]; cp <= pair[1]; ++cp) put(cp);
    }
    strings[name] = std::move(s);
  }
  for (size_t at = body.find("testPropertyEscapes("); at != std::string::npos;
       at = body.find("testPropertyEscapes(", at + 1)) {
    Cursor r{body, at + 20};
    std::string p, f, var;
    if (!r.regex(p, f)) return "malformed testPropertyEscapes";
    r.ws();
    while (r.i < body.size() && (std::isalnum(static_cast<unsigned char>(body[r.i])) || body[r.i] == '_')) var += body[r.i++];
    auto re = Regex::from_code_points(p, flag_byte(f));
    if (!re.ok()) return "/" + p + "/" + f + ": " + re.error().message;
    std::string why;
    // Counted before the duplicate test, so a skipped alias still counts as checked: it has been
    // compiled and its program already ran.
    ++checks;
    if (!done.insert(program_key(*re, var)).second) continue;
    if (!whole_match(*re, strings[var], why)) return "/" + p + "/" + f + " does not match " + var + " " + why;
  }
  // Both harness calls take an object with the same members in the same order, so one reader
  // serves them.
  for (const char* call : {"testPropertyOfStrings({", "testExtendedCharacterClass({"}) {
    for (size_t at = body.find(call); at != std::string::npos; at = body.find(call, at + 1)) {
      Cursor r{body, at + std::strlen(call)};
      std::string p, f;
      if (!r.eat("regExp:") || !r.regex(p, f)) return "malformed class test";
      auto re = Regex::from_code_points(p, flag_byte(f));
      if (!re.ok()) return "/" + p + "/" + f + ": " + re.error().message;
      std::vector<std::u16string> match, non_match;
      std::u16string expr;
      if (!r.eat("expression:") || !r.string(expr) || !r.eat("matchStrings:") || !r.string_list(match)) {
        return "malformed matchStrings";
      }
      // This member may be absent; the list then stays empty and only the matches are checked.
      if (r.eat("nonMatchStrings:") && !r.string_list(non_match)) return "malformed nonMatchStrings";
      std::string why;
      for (const auto& s : match) {
        if (!whole_match(*re, s, why)) {
          std::string cps;
          for (char16_t u : s) cps += " " + std::to_string(static_cast<unsigned>(u));
          return "/" + p + "/" + f + " misses the match string" + cps + " " + why;
        }
      }
      for (const auto& s : non_match) {
        if (whole_match(*re, s, why)) {
          std::string cps;
          for (char16_t u : s) cps += " " + std::to_string(static_cast<unsigned>(u));
          return "/" + p + "/" + f + " matches the non-match string" + cps;
        }
        // A stopped run would otherwise pass for the expected non-match.
        if (!why.empty()) return why;
      }
      ++checks;
    }
  }
  // Keeps a file whose layout the readers do not recognize from passing unnoticed.
  return checks ? "" : "nothing to check";
}

TEST(KallixTest262, GeneratedPropertyEscapesAndClassSets) {
  const fs::path root = fs::path(ZW_BINARY_DIR) / "test262" / "test" / "built-ins" / "RegExp";
  ASSERT_TRUE(fs::exists(root / "property-escapes" / "generated")) << "test262 is not unpacked under " << root;
  std::map<std::string, std::string> expected;
  {
    std::ifstream in(ZW_SOURCE_DIR "/testdata/kallix/test262.expectations");
    ASSERT_TRUE(in.good()) << "cannot read test262.expectations";
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      // The path ends at the first " # " and the reason follows; an entry without one fails the
      // test.
      size_t hash = line.find(" # ");
      ASSERT_NE(hash, std::string::npos) << "entry without a reason: " << line;
      expected[line.substr(0, hash)] = line.substr(hash + 3);
    }
  }
  size_t files = 0, passed = 0;
  std::set<std::string> seen;
  for (const char* sub : {"property-escapes/generated", "unicodeSets/generated"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / sub)) {
      if (!e.is_regular_file() || e.path().extension() != ".js") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      std::string rel = fs::relative(e.path(), root).string();
      std::string why = run_file(ss.str());
      ++files;
      if (why.empty()) {
        ++passed;
        // A listed file that starts to pass fails the test, which keeps the list current.
        EXPECT_EQ(expected.count(rel), 0u) << rel << " passes but is listed as failing";
      } else if (expected.count(rel)) {
        seen.insert(rel);
      } else {
        ADD_FAILURE() << rel << ": " << why;
      }
    }
  }
  // A partly unpacked tree would otherwise pass on the few files it holds.
  EXPECT_GT(files, 450u);
  std::printf("test262 RegExp generated: %zu files, %zu pass, %zu listed\n", files, passed, seen.size());
}

}  // namespace
}  // namespace kallix
