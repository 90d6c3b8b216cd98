#pragma once
// The compile flags of a pattern and the RegExp flag byte they come from
// (d 0x40, g 0x01, i 0x02, m 0x04, s 0x08, u 0x10, v 0x80, y 0x20).

#include <cstdint>
#include <string>
#include <string_view>

namespace kallix {

struct Flags {
  bool icase = false;
  bool multiline = false;
  bool dot_all = false;
  bool unicode = false;       // set by u and by v
  bool unicode_sets = false;  // v

  // The flag byte of a flags text ("gimsuvyd" letters); false in `ok` for any other letter.
  static uint8_t byte_of_letters(std::string_view letters, bool* ok = nullptr) {
    uint8_t b = 0;
    bool good = true;
    for (char c : letters) {
      switch (c) {
        case 'd': b |= 0x40; break;
        case 'g': b |= 0x01; break;
        case 'i': b |= 0x02; break;
        case 'm': b |= 0x04; break;
        case 's': b |= 0x08; break;
        case 'u': b |= 0x10; break;
        case 'v': b |= 0x80; break;
        case 'y': b |= 0x20; break;
        default: good = false; break;
      }
    }
    if (ok) *ok = good;
    return b;
  }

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
