/*
 * Splits, joins, trims, escapes and compares byte strings, and classifies single characters. Case
 * folding touches A to Z only, so the bytes of multi-byte UTF-8 characters pass unchanged. The
 * comparisons that ignore case go through one helper that reads a zero past the end of a string,
 * and the two positional matches share one range check. Nothing is kept between calls.
 */
#include "vellum/text/html.h"

#include "vellum/text/strtod.h"

namespace vellum::html {
namespace {
inline uint8_t fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
inline bool in_set(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

size_t find_stop(std::string_view text, size_t from, std::string_view stop) {
  for (size_t i = from; i < text.size(); ++i)
    if (in_set(stop, text[i])) return i;
  return std::string_view::npos;
}

// Reads byte i of a string, a position past the end reading as 0.
inline uint8_t at(std::string_view s, size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0; }

// The shorter string sorts first, since its end reads as 0: "ab" against "ABC" gives -1 at index
// 2. A zero byte met in both at the same index ends the comparison as equal, whatever follows.
int compare_folded(std::string_view a, std::string_view b, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    uint8_t x = fold(at(a, i)), y = fold(at(b, i));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

// Turns a position, counted from the end when negative, into an offset: -2 in a text of 5 bytes
// gives 3. The end itself is a valid position, where only an empty pattern fits. `start` is to be
// used only when the result is true.
bool bounds(std::string_view text, int32_t pos, std::string_view pattern, size_t& start) {
  int64_t p = pos;
  if (p < 0) p += static_cast<int64_t>(text.size());
  if (p < 0 || static_cast<uint64_t>(p) > text.size()) return false;
  start = static_cast<size_t>(p);
  return text.size() - start >= pattern.size();
}
}  // namespace

std::vector<std::string> split_string(std::string_view text, std::string_view dropped,
                                      std::string_view kept, std::string_view quotes) {
  std::vector<std::string> out;
  // Nothing to split, or no delimiter to split at: no pieces.
  if (text.empty() || (dropped.empty() && kept.empty())) return out;
  // Stop at any delimiter, dropped or kept, or at an opening quote.
  std::string stop;
  stop.append(dropped);
  stop.append(kept);
  stop.append(quotes);
  constexpr size_t npos = std::string_view::npos;
  size_t start = 0;
  size_t end = find_stop(text, 0, stop);
  for (;;) {
    // A quote or bracket at the stop: skip to its partner, then to the next stop.
    while (end != npos && in_set(quotes, text[end])) {
      // Brackets nest, counting only their own kind; any other quote character ends at its next
      // occurrence. With "," dropped and "(" as a quote, "a(b,c),d" gives "a(b,c)" and "d".
      // Without a partner `end` becomes npos, and all the text from `start` on is one piece.
      char q = text[end];
      char close = q == '(' ? ')' : q == '[' ? ']' : q == '{' ? '}' : 0;
      if (close != 0) {
        int depth = 0;
        size_t k = end, match = npos;
        for (; k < text.size(); ++k) {
          if (text[k] == q) ++depth;
          else if (text[k] == close && --depth == 0) {
            match = k;
            break;
          }
        }
        end = match;
      } else {
        end = text.find(q, end + 1);
      }
      if (end != npos) end = find_stop(text, end + 1, stop);
    }
    // The text before the stop is a piece unless empty.
    std::string_view piece = text.substr(start, end == npos ? npos : end - start);
    if (!piece.empty()) out.emplace_back(piece);
    // A kept delimiter is a piece of its own.
    if (end != npos && !kept.empty() && in_set(kept, text[end])) out.emplace_back(1, text[end]);
    // Move past the stop, or end at the end of the text.
    if (end == npos) break;
    start = end + 1;
    // A delimiter at the very end adds no empty piece: "a,b," split at "," gives "a" and "b".
    if (start == text.size()) break;
    end = find_stop(text, start, stop);
  }
  return out;
}

std::string join_string(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Goes before each piece but the first, so empty pieces still get their separators.
    if (i != 0) out.append(separator);
    out.append(pieces[i]);
  }
  return out;
}

std::string trim(std::string_view text, std::string_view set) {
  if (set.empty()) return std::string(text);
  size_t b = 0, e = text.size();
  while (b < e && in_set(set, text[b])) ++b;
  while (e > b && in_set(set, text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string lowcase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(fold(static_cast<uint8_t>(c)));
  return out;
}

int32_t lowcase_int(int32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

std::string get_escaped_string(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case 7: out += "\\a"; break;
      case 8: out += "\\b"; break;
      case 9: out += "\\t"; break;
      case 10: out += "\\n"; break;
      case 11: out += "\\v"; break;
      case 12: out += "\\f"; break;
      case 13: out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '?': out += "\\?"; break;
      case '\\': out += "\\\\"; break;
      // Other control bytes, zero included, are copied as they are.
      default: out.push_back(c);
    }
  }
  return out;
}

int t_strcasecmp(std::string_view a, std::string_view b) {
  return compare_folded(a, b, (a.size() > b.size() ? a.size() : b.size()) + 1);
}

int t_strncasecmp(std::string_view a, std::string_view b, size_t n) {
  // No index past the longer string's end can change the result, so a huge `n` costs no extra
  // steps.
  size_t longest = (a.size() > b.size() ? a.size() : b.size()) + 1;
  return compare_folded(a, b, n < longest ? n : longest);
}

bool equal_i(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return compare_folded(a, b, a.size()) == 0;
}

bool match_i(std::string_view text, int32_t pos, std::string_view pattern) {
  size_t start;
  if (!bounds(text, pos, pattern, start)) return false;
  // The range check has ensured a substring of the full pattern length; text after it is ignored.
  return compare_folded(text.substr(start, pattern.size()), pattern, pattern.size()) == 0;
}

bool match_at(std::string_view text, int32_t pos, std::string_view pattern) {
  size_t start;
  if (!bounds(text, pos, pattern, start)) return false;
  return text.substr(start, pattern.size()) == pattern;
}

bool t_isdigit(int32_t c) { return c >= '0' && c <= '9'; }
bool is_letter(int32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_hex_digit(int32_t c) {
  return t_isdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_surrogate(int32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// Expects a hex digit, checked beforehand: 'f' and 'F' give 15, but 'g' would give 16.
int32_t digit_value(int32_t c) {
  if (t_isdigit(c)) return c - '0';
  return lowcase_int(c) - 'a' + 10;
}

// True for an empty text. With dots allowed any number of them passes, as in "1.2.3"; a sign does
// not.
bool is_number(std::string_view text, bool dot_allowed) {
  for (char c : text)
    if (!t_isdigit(static_cast<uint8_t>(c)) && !(dot_allowed && c == '.')) return false;
  return true;
}

FloatRead t_strtof(std::string_view text) {
  strtod::Read r = strtod::t_strtod(text);
  // The value is read as a double and only then narrowed to float; `end` passes through unchanged.
  return {r.end, static_cast<float>(r.value)};
}

}  // namespace vellum::html
