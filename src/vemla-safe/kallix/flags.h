#pragma once
// The compile flags of a pattern and the RegExp flag byte they come from
// (d 0x40, g 0x01, i 0x02, m 0x04, s 0x08, u 0x10, v 0x80, y 0x20).

#include <cstdint>
#include <string>

namespace kallix {

struct Flags {
  bool icase = false;
  bool multiline = false;
  bool dot_all = false;
  bool unicode = false;       // set by u and by v
  bool unicode_sets = false;  // v

  static Flags from_byte(uint8_t byte) {
    Flags f;
    f.icase = byte & 0x02;
    f.multiline = byte & 0x04;
    f.dot_all = byte & 0x08;
    f.unicode_sets = byte & 0x80;
    f.unicode = (byte & 0x10) || f.unicode_sets;
    return f;
  }
  // Letters of the set flags in the order m i s u v.
  std::string text() const {
    std::string s;
    if (multiline) s += 'm';
    if (icase) s += 'i';
    if (dot_all) s += 's';
    if (unicode) s += 'u';
    if (unicode_sets) s += 'v';
    return s;
  }
};

}  // namespace kallix
