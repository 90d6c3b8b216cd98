// Runs the html5lib tokenizer and tree-construction suites (committed under testdata/html5lib with
// their licence) against the parser. A missing corpus is a failure, never a skip. Every case must
// pass unless testdata/html5/expectations.txt lists it with its reason; a listed case that passes
// is reported too, so the list stays exact.
//
// ZW_HTML5LIB_LIST_FAILURES=1 prints every failing case in the expectations format.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vellum/html5/mod.h"
#include "vellum/html5/parser.h"
#include "vellum/html5/test_format.h"
#include "vellum/html5/tokenizer.h"

namespace vellum::html5 {
namespace {

namespace fs = std::filesystem;

// ZW_SOURCE_DIR must be supplied by the build as a string, because both corpus paths are built
// from it before any test runs.
const fs::path kCorpus = fs::path(ZW_SOURCE_DIR) / "testdata" / "html5lib";
const fs::path kExpectations = fs::path(ZW_SOURCE_DIR) / "testdata" / "html5" / "expectations.txt";

// Binary mode keeps the bytes as they are, so line endings and control characters in a test case
// reach the parser unchanged. A file that cannot be opened gives an empty string, so a missing
// expectations file acts as an empty list.
std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Case id -> reason.
std::map<std::string, std::string> load_expectations() {
  std::map<std::string, std::string> out;
  std::istringstream in(read_file(kExpectations));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The first colon followed by a space ends the id, so an id must not contain that pair while a
    // reason may. For example "tokenizer/a.test#3: not done" splits into the id
    // "tokenizer/a.test#3" and the reason "not done". Lines without the pair are ignored.
    size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    // If an id is listed twice, the later reason replaces the earlier one.
    out[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return out;
}

// ----- A small JSON reader for the tokenizer suite -----

struct Json {
  // The kind decides which fields below carry meaning. A number records its kind but not its
  // value.
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool b = false;
  std::string s;
  std::vector<Json> items;        // array elements, or object values
  std::vector<std::string> keys;  // object keys, parallel to items

  // A linear search in which the first of two equal keys wins. The result is null when the key is
  // absent, and also for a value that is not an object, since its key list is empty. The pointer
  // aims into items, so it lasts only while this value is left unmodified.
  const Json* get(std::string_view key) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &items[i];
    return nullptr;
  }
};

// A recursive-descent reader holding one position that moves forward over the text. It stores a
// view, so the string passed in must outlive the reader.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : t_(text) {}
  // Reads one value, picked by its first non-blank character, and leaves the position just after
  // it. Pass a fresh Json: elements are appended to the lists, and the reader never resets a flag
  // that is already set.
  bool read(Json& out) {
    ws();
    if (i_ >= t_.size()) return false;
    char c = t_[i_];
    if (c == '{') {
      out.kind = Json::Object;
      ++i_;
      ws();
      // The empty object is settled here because the loop below insists on a key after the brace.
      if (peek('}')) return ++i_, true;
      for (;;) {
        ws();
        Json key;
        if (!read(key) || key.kind != Json::String) return false;
        ws();
        if (!peek(':')) return false;
        ++i_;
        Json v;
        if (!read(v)) return false;
        // Key and value are stored together, after both were read, which keeps keys[i] and
        // items[i] describing the same member.
        out.keys.push_back(key.s);
        out.items.push_back(std::move(v));
        ws();
        if (peek(',')) { ++i_; continue; }
        if (peek('}')) { ++i_; return true; }
        return false;
      }
    }
    if (c == '[') {
      out.kind = Json::Array;
      ++i_;
      ws();
      if (peek(']')) return ++i_, true;
      for (;;) {
        Json v;
        if (!read(v)) return false;
        out.items.push_back(std::move(v));
        ws();
        if (peek(',')) { ++i_; continue; }
        if (peek(']')) { ++i_; return true; }
        return false;
      }
    }
    if (c == '"') {
      out.kind = Json::String;
      return string(out.s);
    }
    // compare() cuts the range at the end of the text, so a short remainder fails to match instead
    // of reading past the end.
    if (t_.compare(i_, 4, "null") == 0) { i_ += 4; out.kind = Json::Null; return true; }
    if (t_.compare(i_, 4, "true") == 0) { i_ += 4; out.kind = Json::Bool; out.b = true; return true; }
    if (t_.compare(i_, 5, "false") == 0) { i_ += 5; out.kind = Json::Bool; return true; }
    out.kind = Json::Number;
    // The cast matters because std::isdigit is undefined for negative values, which a plain char
    // above 127 may have.
    while (i_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[i_])) || t_[i_] == '-' ||
                              t_[i_] == '.' || t_[i_] == 'e' || t_[i_] == 'E' || t_[i_] == '+'))
      ++i_;
    return true;
  }

 private:
  bool peek(char c) const { return i_ < t_.size() && t_[i_] == c; }
  void ws() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t')) ++i_;
  }
  // Each digit shifts the earlier ones up by four bits: "00e9" gives 0, 0, 0xe, then 0xe9. On a
  // bad digit the position has already moved, so a caller that wants to try again must restore it.
  bool hex4(uint32_t& v) {
    if (i_ + 4 > t_.size()) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      char h = t_[i_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<uint32_t>(h - 'A' + 10);
      else return false;
    }
    return true;
  }
  bool string(std::string& out) {
    ++i_;
    while (i_ < t_.size()) {
      char c = t_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= t_.size()) return false;
      char e = t_[i_++];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'f': out.push_back('\f'); break;
        case 'b': out.push_back('\b'); break;
        case 'u': {
          uint32_t v;
          if (!hex4(v)) return false;
          if (v >= 0xD800 && v <= 0xDBFF && t_.compare(i_, 2, "\\u") == 0) {
            // If the second escape is not a low surrogate, going back to this position lets the
            // loop read it as a character of its own, and the first value stays a lone surrogate.
            size_t save = i_;
            i_ += 2;
            uint32_t lo;
            if (hex4(lo) && lo >= 0xDC00 && lo <= 0xDFFF) v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
            else i_ = save;
          }
          append_codepoint(static_cast<int32_t>(v), out);
          break;
        }
        // An escaped quote, backslash or slash stands for itself.
        default: out.push_back(e); break;
      }
    }
    return false;
  }

  std::string_view t_;
  size_t i_ = 0;
};

// Undoes one level of \uXXXX escapes (the "doubleEscaped" tests).
std::string unescape(const std::string& s) {
  Json j;
  std::string quoted = "\"" + s + "\"";
  JsonReader r2(quoted);
  if (r2.read(j)) return j.s;
  // Text that the reader rejects, for instance because of an incomplete escape, is returned as it
  // came.
  return s;
}

// A canonical text for a token list: characters merged, attributes sorted.
std::string canonical_tokens(const Json& list, bool double_escaped) {
  // Both the expected and the actual tokens pass through here, so how text is split into tokens
  // cannot cause a mismatch. Two Character tokens "a" and "b" give the single line "Character|ab".
  std::string out;
  std::string chars;
  auto str = [&](const Json& j) { return double_escaped ? unescape(j.s) : j.s; };
  auto flush = [&] {
    if (!chars.empty()) out += "Character|" + chars + "\n";
    chars.clear();
  };
  for (const Json& t : list.items) {
    if (t.items.empty()) continue;
    const std::string& kind = t.items[0].s;
    if (kind == "Character") {
      chars += str(t.items[1]);
      continue;
    }
    // Collected text has to be written before the next token of another kind, or it would appear
    // after a tag that it precedes.
    flush();
    if (kind == "StartTag") {
      std::vector<std::pair<std::string, std::string>> attrs;
      if (t.items.size() > 2)
        for (size_t a = 0; a < t.items[2].keys.size(); ++a)
          attrs.emplace_back(double_escaped ? unescape(t.items[2].keys[a]) : t.items[2].keys[a],
                             str(t.items[2].items[a]));
      std::sort(attrs.begin(), attrs.end());
      out += "StartTag|" + str(t.items[1]);
      for (const auto& [k, v] : attrs) out += "|" + k + "=" + v;
      // The self-closing flag is an optional fourth element: ["StartTag","br",{},true] becomes
      // "StartTag|br|/", and without the flag the ending is left off.
      bool sc = t.items.size() > 3 && t.items[3].kind == Json::Bool && t.items[3].b;
      out += sc ? "|/\n" : "\n";
    } else if (kind == "EndTag") {
      out += "EndTag|" + str(t.items[1]) + "\n";
    } else if (kind == "Comment") {
      out += "Comment|" + str(t.items[1]) + "\n";
    } else if (kind == "DOCTYPE") {
      out += "DOCTYPE";
      // A null is written as <null>, so a missing identifier differs from an empty one.
      // ["DOCTYPE","html",null,null,true] becomes "DOCTYPE|html|<null>|<null>|correct".
      for (size_t k = 1; k < 4 && k < t.items.size(); ++k)
        out += t.items[k].kind == Json::Null ? "|<null>" : "|" + str(t.items[k]);
      out += (t.items.size() > 4 && t.items[4].b) ? "|correct\n" : "|quirks\n";
    }
  }
  // Writes text that ends the list, which no later token would flush.
  flush();
  return out;
}

// A case that runs lands in exactly one of passed, expected or failed. A listed case that passes
// counts in passed as well as in unexpected_pass.
struct Tally {
  int passed = 0, failed = 0, expected = 0, unexpected_pass = 0, skipped = 0;
};

bool list_failures() { return std::getenv("ZW_HTML5LIB_LIST_FAILURES") != nullptr; }

// Compares one result with the expectations. A listed failure is only counted, while an unlisted
// failure and a listed pass both fail the test. Recording the id in seen lets the caller find
// entries that match no case.
void settle(const std::string& id, bool ok, const std::map<std::string, std::string>& exp,
            std::set<std::string>& seen, Tally& t, const std::string& detail) {
  seen.insert(id);
  bool listed = exp.count(id) != 0;
  if (ok) {
    ++t.passed;
    if (listed) {
      ++t.unexpected_pass;
      ADD_FAILURE() << id << " passes but is listed as an expected failure";
    }
    return;
  }
  // Listed failures are printed too, so the output covers the complete list; the question mark
  // holds the place of the reason.
  if (list_failures()) std::printf("%s: ?\n", id.c_str());
  if (listed) {
    ++t.expected;
    return;
  }
  ++t.failed;
  ADD_FAILURE() << id << " fails\n" << detail;
}

uint32_t state_of(const std::string& name) {
  if (name == "PLAINTEXT state") return tok_state::Plaintext;
  if (name == "RCDATA state") return tok_state::Rcdata;
  if (name == "RAWTEXT state") return tok_state::Rawtext;
  if (name == "Script data state") return tok_state::ScriptData;
  if (name == "CDATA section state") return tok_state::CdataSection;
  // Any name not matched above, "Data state" included, starts in the data state.
  return tok_state::Data;
}

std::vector<fs::path> files_in(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ext) out.push_back(e.path());
  // Directory iteration has no specified order, so sorting keeps the output stable between runs
  // and machines.
  std::sort(out.begin(), out.end());
  EXPECT_FALSE(out.empty()) << "no " << ext << " files in " << dir;
  return out;
}

TEST(Html5lib, Tokenizer) {
  // Stopping here gives a clear message; directory_iterator in files_in would throw on a missing
  // directory.
  ASSERT_TRUE(fs::is_directory(kCorpus / "tokenizer")) << "no html5lib corpus at " << kCorpus;
  auto exp = load_expectations();
  std::set<std::string> seen;
  Tally t;
  for (const fs::path& file : files_in(kCorpus / "tokenizer", ".test")) {
    Json root;
    std::string text = read_file(file);
    ASSERT_TRUE(JsonReader(text).read(root)) << file;
    const Json* tests = root.get("tests");
    if (tests == nullptr) continue;  // e.g. the XML-violation suite has another key
    int index = 0;
    for (const Json& tc : tests->items) {
      // Numbering starts at 1 and follows the order in the file, so inserting a case shifts the
      // ids after it and the expectations must be updated.
      ++index;
      bool dbl = tc.get("doubleEscaped") != nullptr && tc.get("doubleEscaped")->b;
      std::string input = dbl ? unescape(tc.get("input")->s) : tc.get("input")->s;
      std::vector<std::string> states{"Data state"};
      if (const Json* s = tc.get("initialStates")) {
        states.clear();
        for (const Json& x : s->items) states.push_back(x.s);
      }
      // In the raw text states an end tag counts only if it matches the last start tag, so a case
      // that begins in such a state has to supply that name.
      TagId last = tag::none;
      if (const Json* l = tc.get("lastStartTag")) last = html5_tagn_enum(l->s);
      std::string expected = canonical_tokens(*tc.get("output"), dbl);
      for (const std::string& st : states) {
        std::string ours_json = dump_tokens_json(input, state_of(st), last);
        Json ours;
        JsonReader(ours_json).read(ours);
        // The flag is false even for a double-escaped case, because the extra level of escaping
        // exists only in the corpus file.
        std::string actual = canonical_tokens(ours, false);
        // The state name is added only when a case runs in several states, as in
        // "tokenizer/x.test#4 (RCDATA state)", so that each run has its own id.
        std::string id = "tokenizer/" + file.filename().string() + "#" + std::to_string(index) +
                         (states.size() > 1 ? " (" + st + ")" : "");
        settle(id, actual == expected, exp, seen, t,
               "input: " + input + "\nexpected:\n" + expected + "actual:\n" + actual);
      }
    }
  }
  // The expectations hold both suites, so the prefix test limits this check to tokenizer entries.
  for (const auto& [id, reason] : exp)
    if (id.rfind("tokenizer/", 0) == 0 && !seen.count(id)) ADD_FAILURE() << "no such case: " << id;
  std::printf("html5lib tokenizer: %d passed (%d expected failures), %d failed\n", t.passed,
              t.expected, t.failed);
}

// One case of a .dat file. An empty fragment means that the data is parsed as a whole document.
struct TreeCase {
  std::string data, document, fragment;
  bool script_on = false;
};

std::vector<TreeCase> read_dat(const std::string& text) {
  std::vector<TreeCase> out;
  std::vector<std::string> lines;
  {
    size_t s = 0;
    // A last line without a newline is kept, while a final newline adds no empty line: "a\nb" and
    // "a\nb\n" both give two lines.
    while (s <= text.size()) {
      size_t e = text.find('\n', s);
      if (e == std::string::npos) {
        if (s < text.size()) lines.push_back(text.substr(s));
        break;
      }
      lines.push_back(text.substr(s, e - s));
      s = e + 1;
    }
  }
  TreeCase cur;
  std::string section;
  // Stays false until the first #data line, so finish() emits nothing when it runs at the top of
  // the file.
  bool have = false;
  auto finish = [&] {
    if (!have) return;
    // The blank line that separates cases belongs to no section.
    if (!cur.document.empty() && cur.document.back() == '\n') cur.document.pop_back();
    while (!cur.document.empty() && cur.document.back() == '\n') cur.document.pop_back();
    out.push_back(cur);
    cur = TreeCase{};
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // The marker opens a case only on the first line or after a blank one; elsewhere within the
    // data it is kept as input.
    if (l == "#data" && (i == 0 || lines[i - 1].empty() || section != "data")) {
      if (i == 0 || lines[i - 1].empty()) {
        finish();
        have = true;
        section = "data";
        continue;
      }
    }
    // A line that starts with # but names none of these sections falls through and stays part of
    // the current section, so input such as "#foo" is preserved.
    if (!l.empty() && l[0] == '#' && section != "data-raw") {
      std::string name = l.substr(1);
      if (name == "errors" || name == "new-errors" || name == "document" ||
          name == "document-fragment" || name == "script-on" || name == "script-off") {
        // Lines are stored with a newline added, and the last of these belongs to the format, not
        // to the input: "<p>\n" goes back to "<p>".
        if (section == "data" && !cur.data.empty() && cur.data.back() == '\n') cur.data.pop_back();
        section = name;
        if (name == "script-on") cur.script_on = true;
        continue;
      }
    }
    if (section == "data") cur.data += l + "\n";
    else if (section == "document") cur.document += l + "\n";
    else if (section == "document-fragment") cur.fragment += l;
  }
  finish();
  return out;
}

TEST(Html5lib, TreeConstruction) {
  ASSERT_TRUE(fs::is_directory(kCorpus / "tree-construction"))
      << "no html5lib corpus at " << kCorpus;
  auto exp = load_expectations();
  std::set<std::string> seen;
  Tally t;
  for (const fs::path& file : files_in(kCorpus / "tree-construction", ".dat")) {
    int index = 0;
    for (const TreeCase& c : read_dat(read_file(file))) {
      ++index;
      std::string id = "tree-construction/" + file.filename().string() + "#" + std::to_string(index);
      // The index has already advanced, so skipping leaves later ids unchanged. A skipped id is
      // not put in seen, so listing it would be reported as an unknown case.
      if (c.script_on) {
        ++t.skipped;  // this parser always runs with scripting disabled
        continue;
      }
      ParseOptions opts;
      bool fragment = !c.fragment.empty();
      if (fragment) {
        std::string ctx = c.fragment;
        // The context may carry a namespace prefix: "svg path" selects the SVG namespace and
        // leaves "path" as the tag name.
        if (ctx.rfind("svg ", 0) == 0) {
          opts.context_namespace = kNsSvg;
          ctx = ctx.substr(4);
        } else if (ctx.rfind("math ", 0) == 0) {
          opts.context_namespace = kNsMathml;
          ctx = ctx.substr(5);
        }
        opts.context_tag = html5_tagn_enum(ctx);
      }
      ParseOutput out = html5_parse_with_options(opts, c.data);
      std::string actual = dump_tree(out, c.data, fragment);
      // read_dat strips trailing newlines from the expected tree, so the dump must lose its last
      // one before they are compared.
      if (!actual.empty() && actual.back() == '\n') actual.pop_back();
      settle(id, actual == c.document, exp, seen, t,
             "data: " + c.data + "\nexpected:\n" + c.document + "\nactual:\n" + actual);
    }
  }
  for (const auto& [id, reason] : exp)
    if (id.rfind("tree-construction/", 0) == 0 && !seen.count(id))
      ADD_FAILURE() << "no such case: " << id;
  // Skipped cases are left out of the percentage, and the test on run below avoids dividing by
  // zero.
  int run = t.passed + t.expected + t.failed;
  std::printf("html5lib tree construction: %d of %d passed (%.2f%%), %d expected failures, %d "
              "failed, %d skipped (scripting enabled)\n",
              t.passed, run, run ? 100.0 * t.passed / run : 0.0, t.expected, t.failed, t.skipped);
}

}  // namespace
}  // namespace vellum::html5
