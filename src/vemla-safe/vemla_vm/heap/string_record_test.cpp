#include "vemla-safe/vemla_vm/heap/string_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemla {
namespace {

// The model of a WTF-8 text: appends `text`'s UTF-16 units to `units` and, per unit, its code
// point's byte offset (from `base`) to `offset`, -1 for a trail unit.
void model_units(std::string_view text, size_t base, std::vector<uint16_t>& units, std::vector<int64_t>& offset) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    const size_t l = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t c = l == 1 ? b : b & (0xFF >> (l + 1));
    for (size_t k = 1; k < l; ++k) c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    offset.push_back(static_cast<int64_t>(base + i));
    if (c >= 0x10000) {
      units.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
      offset.push_back(-1);
    } else {
      units.push_back(static_cast<uint16_t>(c));
    }
    i += l;
  }
}

TEST(StringRecord, IndexTableAroundAPair) {
  // a, U+00E9, U+1F600, b
  StringRecord r = StringRecord::owned("a\xC3\xA9\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(r.utf16_len(), 5u);
  EXPECT_FALSE(r.index_map_computed());  // short text: counted, not stored
  EXPECT_EQ(r.utf8_index(3), std::nullopt);
  EXPECT_TRUE(r.has_index_table());
  EXPECT_EQ(r.utf8_index(4), std::optional<uint64_t>(7));
  EXPECT_EQ(r.utf8_index(5), std::optional<uint64_t>(8));
  EXPECT_EQ(r.utf8_index(2), std::optional<uint64_t>(3));
  EXPECT_EQ(r.utf16_index(7), 4u);
  EXPECT_EQ(r.utf16_index(3), 2u);
  EXPECT_EQ(r.utf16_index(8), 5u);
  EXPECT_EQ(r.char_code_at(2), 0xD83D);
  EXPECT_EQ(r.char_code_at(3), 0xDE00);
  EXPECT_EQ(r.code_point_at(2), 0x1F600u);
  EXPECT_EQ(r.code_point_at(3), 0xDE00u);
  EXPECT_EQ(r.char_code_at(1), 0xE9);
}

TEST(StringRecord, AsciiTextsNeverGetATable) {
  StringRecord r = StringRecord::owned(std::string(100, 'x'));
  EXPECT_EQ(r.utf16_len(), 100u);
  EXPECT_TRUE(r.index_map_computed());
  EXPECT_FALSE(r.has_index_table());
  EXPECT_EQ(r.utf8_index(40), std::optional<uint64_t>(40));
  EXPECT_DEATH((void)r.utf8_index(101), "UTF-16 index past the end");
}

TEST(StringRecord, ShortNonAsciiTextIsCountedWithoutATable) {
  std::string t = std::string(19, 'a') + "\xC3\xA9" + std::string(19, 'b');
  StringRecord r = StringRecord::owned(t);
  EXPECT_EQ(r.utf16_len(), 39u);
  EXPECT_FALSE(r.index_map_computed());
  EXPECT_EQ(r.utf8_index(20), std::optional<uint64_t>(21));
  EXPECT_TRUE(r.has_index_table());
  // Every boundary maps back.
  for (uint64_t u = 0; u <= 39; ++u) EXPECT_EQ(r.utf16_index(*r.utf8_index(u)), u) << u;
  EXPECT_DEATH((void)r.utf16_index(20), "byte offset inside a code point");
}

TEST(StringRecord, NotedLengthAnswersWithoutAScanAndTheIndexStillComes) {
  // A long non-ASCII text whose maker knew its length: no table until a position is asked.
  const std::string t = std::string(70, 'a') + "\xC3\xA9\xF0\x9F\x98\x80" + std::string(30, 'b');
  StringRecord r = StringRecord::owned(t);
  r.note_utf16_len(103);
  EXPECT_EQ(r.utf16_len(), 103u);
  EXPECT_FALSE(r.index_map_computed());
  EXPECT_EQ(r.utf8_index(72), std::nullopt);
  EXPECT_TRUE(r.has_index_table());
  EXPECT_EQ(r.utf8_index(73), std::optional<uint64_t>(76));
  EXPECT_EQ(r.char_code_at(71), 0xD83D);
  // A count equal to the byte length is an ASCII text; a noted length never replaces a table.
  StringRecord ascii = StringRecord::owned(std::string(80, 'x'));
  ascii.note_utf16_len(80);
  EXPECT_TRUE(ascii.index_map_computed());
  EXPECT_FALSE(ascii.has_index_table());
  r.note_utf16_len(103);
  EXPECT_TRUE(r.has_index_table());
}

TEST(StringRecord, LoneSurrogate) {
  StringRecord r = StringRecord::owned("abcdefg\xED\xA0\x80");
  EXPECT_EQ(r.utf16_len(), 8u);
  EXPECT_EQ(r.char_code_at(7), 0xD800);
  EXPECT_EQ(r.to_string_lossy(), "abcdefg\xEF\xBF\xBD");
}

TEST(StringRecord, EqualityAcrossForms) {
  static const char kText[] = "static text here";
  StringRecord a = StringRecord::static_text(kText);
  StringRecord b = StringRecord::owned(kText);
  StringRecord c = StringRecord::concatenated("static text hers");
  EXPECT_TRUE(StringRecord::text_eq(a, b));
  EXPECT_FALSE(StringRecord::text_eq(a, c));
  EXPECT_TRUE(b.eq_joined("static ", "text here"));
  EXPECT_FALSE(b.eq_joined("static", "text here"));
}

TEST(StringRecord, SampledIndexAnswersEveryPositionInAnyOrder) {
  // Texts past the inline size built of ASCII runs, two- and three-byte code points, pairs and
  // lone surrogates in patterns that put pairs across every sample boundary, some after an ASCII
  // run; every position read forward, backward and in a scattered order against the units and
  // offsets counted here.
  const char* const pieces[] = {"a", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "bcdefgh"};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::string text;
    std::vector<uint16_t> units;
    std::vector<int64_t> offset;  // per unit: its code point's byte offset, -1 for a trail unit
    // Even seeds start with an ASCII run of seed / 2 bytes (whole samples and a partial one
    // before the first wider code point).
    if (seed % 2 == 0) {
      const std::string run(seed / 2, 'z');
      model_units(run, 0, units, offset);
      text = run;
    }
    uint32_t x = seed;
    while (text.size() < 70 + seed * 13) {
      x = x * 1103515245u + 12345u;
      const std::string piece = pieces[(x >> 16) % 6];
      model_units(piece, text.size(), units, offset);
      text += piece;
    }
    const StringRecord r = StringRecord::owned(text);
    ASSERT_EQ(r.utf16_len(), units.size());
    std::vector<size_t> order;
    for (size_t u = 0; u < units.size(); ++u) order.push_back(u);
    for (size_t u = units.size(); u-- > 0;) order.push_back(u);
    for (size_t k = 0; k < units.size(); ++k) order.push_back((k * 37 + seed) % units.size());
    for (size_t u : order) {
      EXPECT_EQ(r.char_code_at(u), units[u]) << seed << " at " << u;
      const bool trail = offset[u] < 0;
      EXPECT_EQ(r.utf8_index(u), trail ? std::nullopt : std::optional<uint64_t>(offset[u])) << seed << " at " << u;
      if (!trail) {
        EXPECT_EQ(r.utf16_index(static_cast<uint64_t>(offset[u])), u) << seed << " at " << u;
      }
      const bool lead = u + 1 < units.size() && offset[u + 1] < 0;
      const uint32_t cp = lead ? 0x10000 + ((units[u] - 0xD800u) << 10) + (units[u + 1] - 0xDC00u) : units[u];
      EXPECT_EQ(r.code_point_at(u), cp) << seed << " at " << u;
      // A range from here, its end a few units on or at the end: its bytes when neither bound is
      // a pair's trail.
      const size_t to = std::min(units.size(), u + 1 + (u * 7 + seed) % 11);
      std::string_view cut;
      const bool whole = !trail && (to == units.size() || offset[to] >= 0);
      ASSERT_EQ(r.utf8_range(u, to, cut), whole) << seed << " " << u << " " << to;
      if (whole) {
        const size_t end = to == units.size() ? text.size() : static_cast<size_t>(offset[to]);
        EXPECT_EQ(cut, std::string_view(text).substr(static_cast<size_t>(offset[u]), end - static_cast<size_t>(offset[u])))
            << seed << " " << u << " " << to;
      }
    }
    EXPECT_EQ(r.utf8_index(units.size()), std::optional<uint64_t>(text.size()));
    EXPECT_EQ(r.utf16_index(text.size()), units.size());
    EXPECT_TRUE(r.has_index_table());
  }
}

TEST(StringRecord, UnitReadsAndRangesAgreeInEveryForm) {
  // The one-look-up unit read and the range's byte offsets against char_code_at and utf8_index
  // of an owned copy, for each form of text: owned, concatenated, static, and built (a window of
  // a growable buffer read while it still grows, then after more text was appended behind it).
  static const char kAscii[] = "0123456789abcdefghijklmnopqrstuvwxyz-0123456789";
  static const char kWide[] = "a\xC3\xA9" "bc\xE4\xB8\xAD" "d\xF0\x9F\x98\x80" "e\xED\xA0\x80" "fgh\xC3\xBC" "ijklmnop\xF0\x9F\x98\x81";
  for (const std::string_view text : {std::string_view(kAscii), std::string_view(kWide)}) {
    const StringRecord reference = StringRecord::owned(std::string(text));
    const uint64_t n = reference.utf16_len();
    TextBudget budget;
    BuiltText window;
    window.buffer = TextBufferRef(TextBuffer::create(&budget, text, ""));
    window.len = text.size();
    window.utf16_len = n;
    std::vector<StringRecord> forms;
    forms.push_back(StringRecord::owned(std::string(text)));
    forms.push_back(StringRecord::concatenated(std::string(text)));
    forms.push_back(StringRecord::static_text(text));
    forms.push_back(StringRecord::built(window, StringRecord::kNoHash));
    for (size_t f = 0; f < forms.size(); ++f) {
      const StringRecord& r = forms[f];
      if (f == 3) window.buffer->append("tail");  // the window keeps its bytes
      for (uint64_t u = 0; u < n; ++u) EXPECT_EQ(r.unit_or_none(u), reference.char_code_at(u)) << f << " at " << u;
      for (uint64_t past : {n, n + 1, uint64_t{1} << 40}) EXPECT_EQ(r.unit_or_none(past), -1) << f;
      for (uint64_t from = 0; from <= n; ++from) {
        for (uint64_t to = from; to <= n; ++to) {
          std::string_view cut;
          const std::optional<uint64_t> ra = reference.utf8_index(from), rb = reference.utf8_index(to);
          const bool ok = r.utf8_range(from, to, cut);
          ASSERT_EQ(ok, ra.has_value() && rb.has_value()) << f << " " << from << " " << to;
          if (ok) {
            EXPECT_EQ(cut, text.substr(*ra, *rb - *ra)) << f << " " << from << " " << to;
          }
        }
      }
      // Scanned now, the in-line range answers every range as utf8_range does, at the same bytes.
      for (uint64_t from = 0; from <= n; ++from) {
        for (uint64_t to = from; to <= n; ++to) {
          std::string_view cut, inline_cut;
          const bool ok = r.utf8_range(from, to, cut);
          ASSERT_EQ(r.scanned_utf8_range(from, to, inline_cut), ok) << f << " " << from << " " << to;
          if (ok) {
            EXPECT_EQ(inline_cut.data(), cut.data()) << f << " " << from << " " << to;
            EXPECT_EQ(inline_cut.size(), cut.size()) << f << " " << from << " " << to;
          }
        }
      }
    }
    // A text not scanned yet is left to utf8_range.
    const StringRecord fresh = StringRecord::owned(std::string(text));
    std::string_view cut;
    EXPECT_FALSE(fresh.scanned_utf8_range(0, 1, cut));
  }
}

TEST(StringRecord, ByteComparesSeeEveryPosition) {
  // Texts of every length to 40 against copies that differ in one byte at each position, whole
  // and split into two parts at every point.
  for (size_t n = 0; n <= 40; ++n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    const StringRecord r = StringRecord::owned(text);
    EXPECT_TRUE(r.eq_bytes(text)) << n;
    EXPECT_FALSE(r.eq_bytes(text + "x")) << n;
    for (size_t cut = 0; cut <= n; ++cut) {
      EXPECT_TRUE(r.eq_joined(std::string_view(text).substr(0, cut), std::string_view(text).substr(cut))) << n;
    }
    for (size_t at = 0; at < n; ++at) {
      std::string other = text;
      other[at] = static_cast<char>(other[at] ^ 0x80);
      EXPECT_FALSE(r.eq_bytes(other)) << n << " at " << at;
      for (size_t cut = 0; cut <= n; ++cut) {
        EXPECT_FALSE(r.eq_joined(std::string_view(other).substr(0, cut), std::string_view(other).substr(cut)))
            << n << " at " << at << " cut " << cut;
      }
    }
  }
}

TEST(StringRecord, WordAtATimeSkipMatchesTheCodePointWalk) {
  // Position reads skip the code points of one unit eight bytes at a time and walk one by one
  // from a four-byte sequence or within a word of the end: texts of one- to three-byte code
  // points and lone surrogates (one unit each) with pairs placed at the cut, just past it, in the
  // word after it and as the last code point, each position read in a record of its own (the
  // walk starts at its sample) and every range cut from one, against the units counted here.
  struct Row {
    const char* name;
    std::vector<std::string> pattern;  // repeated to past 100 bytes, then `last` appended
    std::string last;
  };
  const std::string e = "\xC3\xA9", zh = "\xE4\xB8\xAD", lead = "\xED\xA0\x80", trail = "\xED\xB0\x80",
                    pair = "\xF0\x9F\x98\x80";
  const Row rows[] = {
      {"two- and three-byte", {"a", e, zh, "cd", e, "x"}, ""},
      {"three-byte only", {zh}, ""},
      {"lone surrogates", {lead, "a", trail, trail, lead, zh}, ""},
      {"lone lead before a trail-like byte run", {lead, lead, "b", e}, "z"},
      {"a pair every 41 bytes", {"abcdefghijklmnopqrstuvwxyz0123456789", e, pair}, ""},
      {"a pair after each wide run", {zh, zh, e, pair}, ""},
      {"a pair as the last code point", {e, "q", zh}, pair},
      {"a pair in the last word", {"ab", zh}, "x" + pair + "y"},
      {"ASCII then wide at the end", {"abcdefgh"}, zh + e},
  };
  for (const Row& row : rows) {
    std::string text;
    while (text.size() < 100) {
      for (const std::string& piece : row.pattern) text += piece;
    }
    text += row.last;
    std::vector<uint16_t> units;
    std::vector<int64_t> offset;  // per unit: its code point's byte offset, -1 for a trail unit
    model_units(text, 0, units, offset);
    const uint64_t n = units.size();
    for (uint64_t u = 0; u < n; ++u) {
      const StringRecord fresh = StringRecord::owned(text);
      ASSERT_EQ(fresh.utf16_len(), n) << row.name;
      EXPECT_EQ(fresh.utf8_index(u), offset[u] < 0 ? std::nullopt : std::optional<uint64_t>(offset[u])) << row.name << " at " << u;
      const StringRecord other = StringRecord::owned(text);
      EXPECT_EQ(other.char_code_at(u), units[u]) << row.name << " at " << u;
    }
    const StringRecord r = StringRecord::owned(text);
    for (uint64_t from = 0; from <= n; ++from) {
      for (uint64_t to = from; to <= n; ++to) {
        const bool from_ok = from == n || offset[from] >= 0, to_ok = to == n || offset[to] >= 0;
        std::string_view cut;
        ASSERT_EQ(r.utf8_range(from, to, cut), from_ok && to_ok) << row.name << " " << from << " " << to;
        if (from_ok && to_ok) {
          const size_t a = from == n ? text.size() : static_cast<size_t>(offset[from]);
          const size_t b = to == n ? text.size() : static_cast<size_t>(offset[to]);
          EXPECT_EQ(cut, std::string_view(text).substr(a, b - a)) << row.name << " " << from << " " << to;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vemla
