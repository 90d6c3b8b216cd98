#pragma once
// Test-only: what the corpus-driven RegExp tests share: the protocol script both they and the
// node generator run (testdata/kallix/regexp_outcome.js) and JavaScript string literals of
// UTF-16 text, so that lone surrogates reach the script as they are.

#include <fstream>
#include <sstream>
#include <string>

namespace vemla::testing_support {

// The whole file; empty when it cannot be read.
inline std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// outcome(re, s, li, messages) and its helpers, the script of every RegExp protocol on one case.
inline std::string regexp_outcome_script() { return read_text_file(ZW_SOURCE_DIR "/testdata/kallix/regexp_outcome.js"); }

// A JavaScript string literal of UTF-16 units, every non-ASCII or special unit escaped.
inline std::string js_literal(const std::u16string& units) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (char16_t u : units) {
    if (u >= 0x20 && u < 0x7F && u != '\'' && u != '\\') {
      out += static_cast<char>(u);
      continue;
    }
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
  }
  return out + "'";
}

}  // namespace vemla::testing_support
