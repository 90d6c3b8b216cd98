// Random operations on random WTF-8 strings, each answered by the String cores and by a
// std::u16string model; any disagreement aborts. The input is a list of operations of four bytes
// (operation, two operands, a number): the operands pick strings from a pool that the operations
// grow (concat, slice, substring, repeat, pad, fromCharCode of raw units), so lone surrogates,
// supplementary pairs and their seams come up; searches, positions and iteration are checked on
// every string they touch, before and after its UTF-16 index exists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "../common/vemla_fuzz_agent.h"

namespace {

using namespace vemla;
namespace sp = string_prototype;

struct QuietHooks final : HostHooks {
  bool check_interrupt() override { return false; }
};

void check(bool ok) {
  if (!ok) std::abort();
}

struct Pool {
  Agent& agent;
  Heap& heap;
  std::vector<String> strings;  // every string made here is reachable only from this list: no collection runs
  std::vector<std::u16string> models;

  std::u16string units(String s) {
    std::vector<uint16_t> u = s.to_utf16(heap);
    return std::u16string(u.begin(), u.end());
  }
  void add(String s, std::u16string m) {
    check(units(s) == m);
    check(s.utf16_len(heap) == m.size());
    if (strings.size() < 64) {
      strings.push_back(s);
      models.push_back(std::move(m));
    }
  }
  String from_units(const std::u16string& m) {
    return String::from_wtf8_buf(heap, Wtf8Buf::from_ill_formed_utf16(reinterpret_cast<const uint16_t*>(m.data()), m.size()));
  }
};

uint16_t unit_of(uint8_t b) {
  static const uint16_t kUnits[] = {'a', 'b', 'c', 0xE9, 0x4E00, 0xD83D, 0xDE00, 0xD800, 0xDC00, 0x20, 0x3A3, 0xFFFF};
  return kUnits[b % (sizeof(kUnits) / sizeof(kUnits[0]))];
}

void step(Pool& p, uint8_t op, uint8_t x, uint8_t y, uint8_t n) {
  Heap& heap = p.heap;
  const size_t i = x % p.strings.size(), j = y % p.strings.size();
  const String s = p.strings[i], t = p.strings[j];
  const std::u16string hs = p.models[i], ht = p.models[j];
  const int64_t k = static_cast<int64_t>(n % 80) - 16;
  switch (op % 10) {
    case 0: {  // a new string of raw units
      std::u16string m;
      for (int q = 0; q < n % 12; ++q) m.push_back(unit_of(static_cast<uint8_t>(x + q * y)));
      p.add(p.from_units(m), m);
      return;
    }
    case 1: {  // the searches at every position
      for (uint64_t pos = 0; pos <= hs.size() + 1; ++pos) {
        const size_t f = hs.find(ht, std::min<uint64_t>(pos, hs.size()));
        check(sp::index_of_direct(heap, s, t, pos) == (f == std::u16string::npos ? -1 : static_cast<int64_t>(f)));
        int64_t last = -1;
        if (hs.size() >= ht.size()) {
          const size_t r = hs.rfind(ht, std::min<uint64_t>(pos, hs.size() - ht.size()));
          last = r == std::u16string::npos ? -1 : static_cast<int64_t>(r);
        }
        check(sp::last_index_of_direct(heap, s, t, pos) == last);
        const bool starts = ht.empty() || (pos < hs.size() && hs.size() - pos >= ht.size() && hs.compare(pos, ht.size(), ht) == 0);
        check(sp::starts_with_direct(heap, s, t, pos) == starts);
        const uint64_t e = std::min<uint64_t>(pos, hs.size());
        check(sp::ends_with_direct(heap, s, t, pos) == (ht.size() <= e && hs.compare(e - ht.size(), ht.size(), ht) == 0));
      }
      return;
    }
    case 2: {  // positions
      for (uint64_t q = 0; q < hs.size(); ++q) {
        check(sp::char_code_at_direct(heap, s, static_cast<int64_t>(q)).integer_value() == hs[q]);
      }
      check(sp::char_at_direct(heap, s, static_cast<int64_t>(hs.size())).is_empty_string());
      return;
    }
    case 3: {  // slice
      const int64_t len = static_cast<int64_t>(hs.size());
      const int64_t e = static_cast<int64_t>(y % 80) - 16;
      const int64_t from = k < 0 ? std::max<int64_t>(len + k, 0) : std::min(k, len);
      const int64_t to = e < 0 ? std::max<int64_t>(len + e, 0) : std::min(e, len);
      p.add(sp::slice_direct(heap, s, k, e), from < to ? hs.substr(from, to - from) : std::u16string());
      return;
    }
    case 4: {  // substring
      const int64_t len = static_cast<int64_t>(hs.size());
      const int64_t a = std::clamp<int64_t>(k, 0, len), b = std::clamp<int64_t>(static_cast<int64_t>(y % 40) - 8, 0, len);
      p.add(sp::substring_direct(heap, s, k, static_cast<int64_t>(y % 40) - 8),
            hs.substr(std::min(a, b), std::max(a, b) - std::min(a, b)));
      return;
    }
    case 5: {  // concat
      const String parts[] = {s, t};
      p.add(String::concat(heap, parts), hs + ht);
      return;
    }
    case 6: {  // repeat
      if (hs.empty() || hs.size() > 200) return;
      const uint64_t count = 2 + n % 4;
      std::u16string m;
      for (uint64_t q = 0; q < count; ++q) m += hs;
      p.add(sp::repeat_direct(heap, s, count), m);
      return;
    }
    case 7:
    case 8: {  // padStart, padEnd
      const int64_t target = static_cast<int64_t>(hs.size()) + n % 24 - 4;
      auto r = sp::string_pad(p.agent, s, target, t, op % 10 == 7);
      check(static_cast<bool>(r));
      std::u16string m = hs;
      if (target > static_cast<int64_t>(hs.size()) && !ht.empty()) {
        std::u16string fill;
        while (fill.size() < static_cast<size_t>(target) - hs.size()) fill += ht;
        fill.resize(static_cast<size_t>(target) - hs.size());
        m = op % 10 == 7 ? fill + hs : hs + fill;
      }
      p.add(*r, m);
      return;
    }
    default: {  // iteration
      StringIterator it = string_iterator::create(heap, s);
      std::u16string walked;
      while (std::optional<String> c = string_iterator::next_direct(heap, it)) walked += p.units(*c);
      check(walked == hs);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietHooks hooks;
  fuzzing::run_in_fuzz_agent(hooks, [&](Agent& agent, GcScope&, Realm) {
    Pool pool{agent, agent.heap(), {}, {}};
    pool.add(String::empty(), u"");
    pool.add(pool.from_units(u"ab\xD83D\xDE00" u"c"), u"ab\xD83D\xDE00" u"c");
    for (size_t i = 0; i + 3 < size && i < 4 * 200; i += 4) step(pool, data[i], data[i + 1], data[i + 2], data[i + 3]);
  });
  return 0;
}
