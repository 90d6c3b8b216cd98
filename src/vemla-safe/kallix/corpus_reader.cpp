/*
 * Reads line-based test data into vectors with a small recursive JSON reader. `read_corpus` parses
 * each nonblank line as one object and turns its members into a `CorpusCase`. `read_expectations`
 * splits a line into a head and a reason, and uses the same reader for the quoted pattern in the
 * head. Both append to the caller's vector and stop at the first bad line, so entries read before
 * an error stay in it. The remaining helpers turn the UTF-16 strings and flag letters into the
 * forms the engine is called with.
 */
#include "vemla-safe/kallix/corpus_reader.h"

#include <fstream>
#include <sstream>

#include "vemla-safe/kallix/flags.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace kallix::testing {
namespace {

// One parsed value. `type` says which fields count; the others keep their defaults, so `s` of a
// number is empty and `b` of a string is false.
struct Json {
  enum Type { Null, Bool, Num, Str, Arr, Obj } type = Null;
  bool b = false;
  double n = 0;
  std::u16string s;
  std::vector<Json> arr;
  std::vector<std::string> keys;  // object member names, beside their values in `values`
  std::vector<Json> values;
  // The first member of that name wins when a key is repeated. The pointer leads into `values`, so
  // it lives only as long as this node.
  const Json* get(const std::string& k) const {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == k) return &values[i];
    }
    return nullptr;
  }
};

// A single pass over the text with the cursor `i_`. The text is held by reference and must outlive
// the reader.
class JsonReader {
 public:
  explicit JsonReader(const std::string& t) : t_(t) {}
  // The one value must fill the whole text: after trailing blanks the cursor has to be at the end,
  // so `{} x` is refused. On failure `out` may be partly filled.
  bool parse(Json& out) {
    if (!value(out, 0)) return false;
    ws();
    return i_ == t_.size();
  }

 private:
  void ws() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\r' || t_[i_] == '\n')) ++i_;
  }
  bool value(Json& v, int depth) {
    // Bounds the recursion. The outermost value has depth 0, so a value inside 33 nested arrays is
    // refused.
    if (depth > 32) return false;
    ws();
    if (i_ >= t_.size()) return false;
    char c = t_[i_];
    if (c == '"') {
      v.type = Json::Str;
      return string(v.s);
    }
    if (c == '[') {
      v.type = Json::Arr;
      ++i_;
      ws();
      if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
      for (;;) {
        // The element is appended first and parsed in place. The nested call grows only that
        // element, never `v.arr`, so the reference from `back()` stays valid. After a comma
        // another value must follow, so `[1,]` fails.
        v.arr.emplace_back();
        if (!value(v.arr.back(), depth + 1)) return false;
        ws();
        if (i_ >= t_.size()) return false;
        if (t_[i_] == ',') { ++i_; continue; }
        if (t_[i_] == ']') return ++i_, true;
        return false;
      }
    }
    if (c == '{') {
      v.type = Json::Obj;
      ++i_;
      ws();
      if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
      for (;;) {
        ws();
        std::u16string k;
        if (i_ >= t_.size() || t_[i_] != '"' || !string(k)) return false;
        ws();
        if (i_ >= t_.size() || t_[i_] != ':') return false;
        ++i_;
        // Each unit is narrowed to one char, which keeps ASCII names intact.
        v.keys.emplace_back(k.begin(), k.end());
        v.values.emplace_back();
        if (!value(v.values.back(), depth + 1)) return false;
        ws();
        if (i_ >= t_.size()) return false;
        if (t_[i_] == ',') { ++i_; continue; }
        if (t_[i_] == '}') return ++i_, true;
        return false;
      }
    }
    // Near the end of the text `compare` sees fewer characters and reports a difference, so a
    // cut-off word does not match here.
    if (t_.compare(i_, 4, "null") == 0) return i_ += 4, v.type = Json::Null, true;
    if (t_.compare(i_, 4, "true") == 0) return i_ += 4, v.type = Json::Bool, v.b = true, true;
    if (t_.compare(i_, 5, "false") == 0) return i_ += 5, v.type = Json::Bool, v.b = false, true;
    // A number is the longest run of these characters: `1e-3` is taken whole. An empty run means
    // that no value starts here.
    size_t start = i_;
    while (i_ < t_.size() && (t_[i_] == '-' || (t_[i_] >= '0' && t_[i_] <= '9') || t_[i_] == '.' || t_[i_] == 'e')) ++i_;
    if (start == i_) return false;
    v.type = Json::Num;
    v.n = std::stod(t_.substr(start, i_ - start));
    return true;
  }
  // Expects the cursor on the opening quote and leaves it after the closing one. Text that ends
  // before the closing quote is a failure.
  bool string(std::u16string& out) {
    ++i_;  // opening quote
    while (i_ < t_.size()) {
      unsigned char c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') return ++i_, true;
      if (c == '\\') {
        if (i_ + 1 >= t_.size()) return false;
        char e = t_[i_ + 1];
        i_ += 2;
        switch (e) {
          case 'n': out += u'\n'; break;
          case 'r': out += u'\r'; break;
          case 't': out += u'\t'; break;
          case 'b': out += u'\b'; break;
          case 'f': out += u'\f'; break;
          case 'u': {
            if (i_ + 4 > t_.size()) return false;
            // Each escape adds exactly one unit, so a lone surrogate survives, and a pair written
            // as two escapes ends up as two adjacent units.
            out += static_cast<char16_t>(std::stoul(t_.substr(i_, 4), nullptr, 16));
            i_ += 4;
            break;
          }
          // Covers the quote, the backslash and the slash, which stand for themselves.
          default: out += static_cast<char16_t>(e); break;
        }
        continue;
      }
      // UTF-8 to UTF-16.
      uint32_t cp;
      size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (i_ + len > t_.size()) return false;
      // Drops the length bits of the lead byte. For E2 82 AC, `len` is 3 and the mask 0x0F,
      // leaving 2; the two following bytes add six bits each, giving U+20AC.
      cp = len == 1 ? c : c & (0xFF >> (len + 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(t_[i_ + k]) & 0x3F);
      i_ += len;
      // Above the 16-bit range the character becomes a surrogate pair: U+1F600 leaves 0xF600,
      // whose upper part gives D83D and lower ten bits DE00.
      if (cp >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        out += static_cast<char16_t>(cp);
      }
    }
    return false;
  }
  const std::string& t_;
  size_t i_ = 0;
};

// `out` is written only when the whole text is one JSON string.
bool parse_json_string(const std::string& text, std::u16string& out) {
  Json j;
  JsonReader r(text);
  if (!r.parse(j) || j.type != Json::Str) return false;
  out = j.s;
  return true;
}

}  // namespace

bool read_corpus(const std::string& path, std::vector<CorpusCase>& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  size_t n = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines are skipped, so the numbers in errors and in `CorpusCase::line`
    // match the file.
    ++n;
    if (line.empty()) continue;
    Json j;
    JsonReader r(line);
    if (!r.parse(j) || j.type != Json::Obj) {
      error = path + ":" + std::to_string(n) + ": malformed line";
      return false;
    }
    CorpusCase c;
    c.line = n;
    const Json* p = j.get("p");
    const Json* f = j.get("f");
    const Json* ok = j.get("ok");
    if (!p || !f || !ok) {
      error = path + ":" + std::to_string(n) + ": missing field";
      return false;
    }
    c.pattern = p->s;
    c.flags = std::string(f->s.begin(), f->s.end());
    c.ok = ok->b;
    // Optional: a case without it has no subjects.
    if (const Json* x = j.get("x")) {
      for (const Json& e : x->arr) {
        CorpusSubject s;
        s.subject = e.get("s")->s;
        s.last_index = static_cast<size_t>(e.get("li")->n);
        const Json* res = e.get("r");
        // Anything but an array leaves `result` empty, which stands for no match.
        if (res && res->type == Json::Arr) {
          std::vector<int64_t> v;
          for (const Json& k : res->arr) v.push_back(static_cast<int64_t>(k.n));
          s.result = v;
        }
        c.subjects.push_back(std::move(s));
      }
    }
    out.push_back(std::move(c));
  }
  return true;
}

std::string to_wtf8(const std::u16string& s) {
  std::string out;
  uint8_t buf[4];
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // `++i` below consumes the trail unit as well, so a pair is encoded once, as one character.
    if (vemla::wtf8::is_lead_surrogate(c) && i + 1 < s.size() && vemla::wtf8::is_trail_surrogate(s[i + 1])) {
      c = vemla::wtf8::join_surrogates(c, s[++i]);
    }
    out.append(reinterpret_cast<const char*>(buf), vemla::wtf8::encode(c, buf));
  }
  return out;
}

uint8_t flag_byte(const std::string& flags) { return Flags::byte_of_letters(flags); }

bool is_ascii(const std::u16string& s) {
  for (char16_t c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool read_expectations(const std::string& path, std::vector<Expectation>& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  size_t n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    // The last separator splits the line, so a pattern may contain " # " but a reason may not.
    size_t hash = line.rfind(" # ");
    if (hash == std::string::npos || hash + 3 >= line.size()) {
      error = path + ":" + std::to_string(n) + ": entry without a reason";
      return false;
    }
    Expectation e;
    e.reason = line.substr(hash + 3);
    std::string head = line.substr(0, hash);
    std::istringstream hs(head);
    hs >> e.kind;
    if (e.kind == "feature") {
      hs >> e.feature;
    } else {
      hs >> e.flags;
      // A dash stands for no flags, since `>>` cannot read an empty word.
      if (e.flags == "-") e.flags.clear();
      std::string rest;
      std::getline(hs, rest);
      size_t q = rest.find('"');
      if (q == std::string::npos || !parse_json_string(rest.substr(q), e.pattern)) {
        error = path + ":" + std::to_string(n) + ": malformed pattern";
        return false;
      }
    }
    out.push_back(std::move(e));
  }
  return true;
}

}  // namespace kallix::testing
