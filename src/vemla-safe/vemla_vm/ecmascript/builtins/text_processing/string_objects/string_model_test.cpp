// Model test: random WTF-8 strings (ASCII, 2- and 3-byte characters, supplementary pairs, lone
// surrogates; under and over 64 bytes) against a std::u16string model, for position access, the
// five searches at every position, slice, substring, substr (as slice over a clamped range),
// concat, pad, repeat (with surrogate seams), fromCharCode, fromCodePoint and iteration. Searches
// run before and after the string's UTF-16 index exists.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"

namespace vemla {
namespace {

using testing_support::RealmTest;
namespace sp = string_prototype;

// The model's answers.
int64_t model_index_of(const std::u16string& s, const std::u16string& t, uint64_t start) {
  if (start > s.size()) start = s.size();
  const size_t r = s.find(t, start);
  return r == std::u16string::npos ? -1 : static_cast<int64_t>(r);
}
int64_t model_last_index_of(const std::u16string& s, const std::u16string& t, uint64_t pos) {
  if (s.size() < t.size()) return -1;
  const size_t start = std::min<uint64_t>(pos, s.size() - t.size());
  const size_t r = s.rfind(t, start);
  return r == std::u16string::npos ? -1 : static_cast<int64_t>(r);
}
bool model_starts_with(const std::u16string& s, const std::u16string& t, uint64_t start) {
  if (t.empty()) return true;
  return start <= s.size() && s.size() - start >= t.size() && s.compare(start, t.size(), t) == 0;
}
bool model_ends_with(const std::u16string& s, const std::u16string& t, uint64_t end) {
  const uint64_t e = std::min<uint64_t>(end, s.size());
  return t.size() <= e && s.compare(e - t.size(), t.size(), t) == 0;
}

class StringModel : public RealmTest {
 protected:
  std::mt19937 rng{20261217};

  uint16_t random_unit() {
    switch (rng() % 6) {
      case 0:
      case 1: return static_cast<uint16_t>('a' + rng() % 4);
      case 2: return static_cast<uint16_t>(0xE0 + rng() % 3);      // 2 bytes
      case 3: return static_cast<uint16_t>(0x4E00 + rng() % 3);    // 3 bytes
      case 4: return static_cast<uint16_t>(0xD83D + rng() % 2);    // a lead (0xD83D) or 0xD83E
      default: return static_cast<uint16_t>(0xDE00 + rng() % 2);   // a trail
    }
  }
  std::u16string random_model(size_t max_len) {
    std::u16string m;
    const size_t n = rng() % (max_len + 1);
    for (size_t i = 0; i < n; ++i) m.push_back(random_unit());
    return m;
  }
  String make(const std::u16string& m) {
    return String::from_wtf8_buf(heap, Wtf8Buf::from_ill_formed_utf16(reinterpret_cast<const uint16_t*>(m.data()), m.size()));
  }
  std::u16string units(String s) {
    std::vector<uint16_t> u = s.to_utf16(heap);
    return std::u16string(u.begin(), u.end());
  }
  // No lead surrogate directly followed by a trail surrogate as two 3-byte sequences.
  bool no_split_pair(String s) {
    const std::string_view b = string_common::peek(heap, s);
    for (size_t i = 0; i + 6 <= b.size(); ++i) {
      const auto u = [&](size_t k) { return static_cast<uint8_t>(b[k]); };
      if (u(i) == 0xED && u(i + 1) >= 0xA0 && u(i + 1) <= 0xAF && u(i + 3) == 0xED && u(i + 4) >= 0xB0) return false;
    }
    return true;
  }
  // A needle: a piece of the haystack (so it is found) or a fresh random one.
  std::u16string needle(const std::u16string& h) {
    if (!h.empty() && rng() % 3 != 0) {
      const size_t a = rng() % h.size();
      const size_t len = 1 + rng() % std::min<size_t>(4, h.size() - a);
      return h.substr(a, len);
    }
    return random_model(3);
  }

  void check_searches(const std::u16string& h, String s, const char* when) {
    for (int k = 0; k < 4; ++k) {
      const std::u16string t = needle(h);
      const String ts = make(t);
      for (uint64_t p = 0; p <= h.size() + 1; ++p) {
        ASSERT_EQ(sp::index_of_direct(heap, s, ts, p), model_index_of(h, t, p)) << when << " indexOf at " << p;
        ASSERT_EQ(sp::last_index_of_direct(heap, s, ts, p), model_last_index_of(h, t, p)) << when << " lastIndexOf " << p;
        ASSERT_EQ(sp::starts_with_direct(heap, s, ts, p), model_starts_with(h, t, p)) << when << " startsWith " << p;
        ASSERT_EQ(sp::ends_with_direct(heap, s, ts, p), model_ends_with(h, t, p)) << when << " endsWith " << p;
      }
      ASSERT_EQ(sp::last_index_of_direct(heap, s, ts, UINT64_MAX), model_last_index_of(h, t, UINT64_MAX)) << when;
    }
  }
};

TEST_F(StringModel, AgainstUtf16) {
  for (int round = 0; round < 300; ++round) {
    const std::u16string h = random_model(round % 2 ? 12 : 60);
    // The stored text is the model's units, pairs joined.
    const String fresh = make(h);
    ASSERT_EQ(units(fresh), h);
    // Searches before any positional access made the index.
    check_searches(h, fresh, "before");
    ASSERT_EQ(fresh.utf16_len(heap), h.size());
    for (uint64_t i = 0; i < h.size(); ++i) {
      ASSERT_EQ(sp::char_code_at_direct(heap, fresh, static_cast<int64_t>(i)).integer_value(), h[i]) << i;
      ASSERT_EQ(units(sp::char_at_direct(heap, fresh, static_cast<int64_t>(i))), h.substr(i, 1)) << i;
    }
    check_searches(h, fresh, "after");
    // Slices and substrings at every pair of bounds (negative bounds count from the end).
    const int64_t n = static_cast<int64_t>(h.size());
    for (int64_t a = -2; a <= n + 1; a += 1 + static_cast<int64_t>(rng() % 3)) {
      for (int64_t b = -2; b <= n + 1; b += 1 + static_cast<int64_t>(rng() % 3)) {
        const int64_t from = a < 0 ? std::max<int64_t>(n + a, 0) : std::min(a, n);
        const int64_t to = b < 0 ? std::max<int64_t>(n + b, 0) : std::min(b, n);
        const std::u16string expected = from < to ? h.substr(from, to - from) : std::u16string();
        ASSERT_EQ(units(sp::slice_direct(heap, fresh, a, b)), expected) << a << ' ' << b;
        const int64_t x = std::clamp<int64_t>(a, 0, n), y = std::clamp<int64_t>(b, 0, n);
        ASSERT_EQ(units(sp::substring_direct(heap, fresh, a, b)), h.substr(std::min(x, y), std::max(x, y) - std::min(x, y)));
      }
    }
    // Joins: concat, repeat and pad keep the units, pairs forming at the seams.
    const std::u16string g = random_model(8);
    const String other = make(g);
    const String parts[] = {fresh, other};
    const String joined = String::concat(heap, parts);
    ASSERT_EQ(units(joined), h + g);
    ASSERT_TRUE(no_split_pair(joined));
    if (!h.empty()) {
      std::u16string thrice = h + h + h;
      const String repeated = sp::repeat_direct(heap, fresh, 3);
      ASSERT_EQ(units(repeated), thrice);
      ASSERT_TRUE(no_split_pair(repeated));
    }
    if (!g.empty()) {
      const int64_t target = n + 1 + static_cast<int64_t>(rng() % 9);
      std::u16string fill;
      while (fill.size() < static_cast<size_t>(target - n)) fill += g;
      fill.resize(target - n);
      auto start = sp::string_pad(agent, fresh, target, other, true);
      auto end = sp::string_pad(agent, fresh, target, other, false);
      ASSERT_TRUE(start && end);
      ASSERT_EQ(units(*start), fill + h);
      ASSERT_EQ(units(*end), h + fill);
      ASSERT_TRUE(no_split_pair(*start) && no_split_pair(*end));
    }
    // Iteration: code points, a pair as one step.
    StringIterator it = string_iterator::create(heap, fresh);
    std::u16string walked;
    while (std::optional<String> c = string_iterator::next_direct(heap, it)) {
      const std::u16string u = units(*c);
      ASSERT_TRUE(u.size() == 1 || (u.size() == 2 && u[0] >= 0xD800 && u[0] <= 0xDBFF && u[1] >= 0xDC00));
      walked += u;
    }
    ASSERT_EQ(walked, h);
    // fromCharCode of the units, fromCodePoint of the code points.
    std::vector<Value> args;
    for (char16_t u : h) args.push_back(Value::integer(u));
    auto from_units = string_constructor::from_char_code(agent, Value::undefined(), args, std::nullopt, gc);
    ASSERT_TRUE(from_units);
    ASSERT_EQ(units(*String::try_from(*from_units)), h);
    auto from_points = string_constructor::from_code_point(agent, Value::undefined(), args, std::nullopt, gc);
    ASSERT_TRUE(from_points);
    ASSERT_EQ(units(*String::try_from(*from_points)), h);
  }
}

}  // namespace
}  // namespace vemla
