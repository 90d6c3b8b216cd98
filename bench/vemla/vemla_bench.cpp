// Speed of the engine's foundations, each beside a standard-library peer:
//  - number to text (radix 10) against std::to_chars (shortest round trip);
//  - concatenation of 10^6 short pieces onto one string (s = s + piece);
//  - string search (two-way over WTF-8 bytes) against std::string_view::find;
//  - the handle hash table against std::unordered_map for insert and find.

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/table/handle_table.h"

namespace vemla {
namespace {

// Draws 64-bit patterns from a fixed seed and keeps those that are finite doubles, so every row
// that asks for the same count formats the same values. A pattern whose exponent bits are all ones
// is an infinity or a NaN and is drawn again.
std::vector<double> random_doubles(size_t n) {
  std::mt19937_64 rng(42);
  std::vector<double> out;
  while (out.size() < n) {
    // Random bits rather than a random range: signs and exponents vary over the whole double
    // format, so very large and very small magnitudes both occur.
    double x = std::bit_cast<double>(rng());
    if (std::isfinite(x)) out.push_back(x);
  }
  return out;
}

void BM_NumberToText(benchmark::State& state) {
  auto xs = random_doubles(4096);
  size_t i = 0, bytes = 0;
  for (auto _ : state) {
    // The mask wraps the index without a division and needs a power-of-two input count: with 4096
    // values, i = 4096 reads entry 0 again.
    NumberText t = number_text::format_radix_10(xs[i++ & 4095]);
    bytes += t.view().size();
    benchmark::DoNotOptimize(t);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_NumberToText);

void BM_StdToChars(benchmark::State& state) {
  auto xs = random_doubles(4096);
  size_t i = 0;
  // Ample for the shortest round-trip form, whose longest double takes 24 characters, such as
  // -2.2250738585072014e-308.
  char buf[64];
  for (auto _ : state) {
    auto r = std::to_chars(buf, buf + sizeof buf, xs[i++ & 4095]);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_StdToChars);

// Fixes the notation to scientific, where the plain overload above picks the shorter of fixed and
// scientific for each value.
void BM_StdToCharsScientific(benchmark::State& state) {
  auto xs = random_doubles(4096);
  size_t i = 0;
  char buf[64];
  for (auto _ : state) {
    auto r = std::to_chars(buf, buf + sizeof buf, xs[i++ & 4095], std::chars_format::scientific);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_StdToCharsScientific);

void BM_NumberToTextRadix16(benchmark::State& state) {
  auto xs = random_doubles(4096);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(number_text::to_string_radix(xs[i++ & 4095], 16));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_NumberToTextRadix16);

// s = s + piece, 10^6 times, with pieces of 1 to 7 bytes: every step is interned.
void BM_ConcatMillionPieces(benchmark::State& state) {
  const char* pieces[] = {"a", "bc", "def", "ghij", "klmno", "pqrstu", "vwxyzAB"};
  for (auto _ : state) {
    // A new heap per iteration keeps strings of the previous pass from being found again. Its
    // construction and release fall inside the timed region.
    Heap heap;
    String s;
    // The seven pieces hold 28 bytes together, so 1,000,000 steps build 142,857 * 28 + 1 =
    // 3,999,997 bytes. The result of try_from_text is dereferenced unchecked, so a new piece must
    // be one it accepts.
    for (int i = 0; i < state.range(0); ++i) s = String::concat2(heap, s, *String::try_from_text(pieces[i % 7]));
    benchmark::DoNotOptimize(s.len(heap));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ConcatMillionPieces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same pieces joined in one call (String.prototype.concat with 10^6 arguments).
void BM_ConcatSpanMillionPieces(benchmark::State& state) {
  const char* pieces[] = {"a", "bc", "def", "ghij", "klmno", "pqrstu", "vwxyzAB"};
  std::vector<String> parts;
  // The parts are made once, without a heap, which lets every iteration pass them to its own new
  // heap; the timer covers the join, not this setup.
  for (int i = 0; i < 1000000; ++i) parts.push_back(*String::try_from_text(pieces[i % 7]));
  for (auto _ : state) {
    Heap heap;
    String s = String::concat(heap, parts);
    benchmark::DoNotOptimize(s.len(heap));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000000);
}
BENCHMARK(BM_ConcatSpanMillionPieces)->Unit(benchmark::kMillisecond);

// Baseline for both concatenation rows: one buffer grows in place, with no string value made per
// step.
void BM_StdStringAppendMillionPieces(benchmark::State& state) {
  const char* pieces[] = {"a", "bc", "def", "ghij", "klmno", "pqrstu", "vwxyzAB"};
  for (auto _ : state) {
    std::string s;
    for (int i = 0; i < 1000000; ++i) s += pieces[i % 7];
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000000);
}
BENCHMARK(BM_StdStringAppendMillionPieces)->Unit(benchmark::kMillisecond);

// The 1 MiB of random text uses just the letters a to d, so neither needle can match inside it.
// Needle 0 is found at 1,048,576 and needle 1 right after its 21 bytes, at 1,048,597.
std::string haystack() {
  std::mt19937 rng(7);
  std::string h(1 << 20, 'a');
  for (auto& c : h) c = static_cast<char>('a' + rng() % 4);
  return h + "the needle at the end" + "abcdabcdabcdd the needle";
}

// Needles: 0 starts with a byte that never occurs before the match (memchr's best case);
// 1 is made of the haystack's own alphabet.
const char* const kNeedles[] = {"the needle at the end", "abcdabcdabcdd the needle"};

void BM_StringIndexOf(benchmark::State& state) {
  Heap heap;
  String h = String::from_string(heap, haystack());
  String n = String::from_str(heap, kNeedles[state.range(0)]);
  // The haystack is ASCII, so its length equals its byte count and the rate is comparable with the
  // string_view row.
  uint64_t len = h.len(heap);
  for (auto _ : state) benchmark::DoNotOptimize(h.index_of(heap, n, 0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * len));
}
BENCHMARK(BM_StringIndexOf)->Arg(0)->Arg(1);

void BM_StdStringViewFind(benchmark::State& state) {
  std::string h = haystack();
  std::string_view hv(h);
  std::string_view needle = kNeedles[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(hv.find(needle));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * h.size()));
}
BENCHMARK(BM_StdStringViewFind)->Arg(0)->Arg(1);

// Keys are 64-bit words stored beside the table; the table holds 1-based positions.
struct Keys {
  std::vector<uint64_t> words;
  // Fixed for the object's lifetime: inserts, rehashes and lookups must all hash with the same
  // pair, or stored entries could not be found again.
  hashing::KeyPair k = hashing::next_handle_keys();
  explicit Keys(size_t n) {
    std::mt19937_64 rng(3);
    words.resize(n);
    for (auto& w : words) w = rng();
  }
  uint64_t hash(uint64_t w) const { return hashing::hash_word(k, w); }
};

void BM_HandleTableInsertFind(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Keys keys(n);
  for (auto _ : state) {
    HandleTable<U32HandleSlot> t;
    for (uint32_t i = 0; i < n; ++i) {
      // Room is made before the insert that needs it. The table stores positions, not hashes of
      // its own choosing, so the callback recovers the key from the position: slot value 1 means
      // words[0].
      if (t.growth_left() == 0) t.reserve([&](uint32_t s) { return keys.hash(keys.words[s - 1]); });
      // No equality test is passed here, so the keys have to be distinct; among a million random
      // 64-bit words a repeat is vanishingly unlikely.
      t.insert_unique(keys.hash(keys.words[i]), i + 1);
    }
    size_t found = 0;
    for (uint32_t i = 0; i < n; ++i) {
      uint64_t w = keys.words[i];
      // Different words can share hash bits, so the callback compares the full word. Every key was
      // inserted, so each lookup is a hit and found ends at n.
      found += t.find(keys.hash(w), [&](uint32_t s) { return keys.words[s - 1] == w; }).has_value();
    }
    benchmark::DoNotOptimize(found);
  }
  // Each key counts twice, once for its insert and once for its find: n = 1000 gives 2000 items
  // per iteration.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n * 2));
}
BENCHMARK(BM_HandleTableInsertFind)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_UnorderedMapInsertFind(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Keys keys(n);
  // Hashes through the same Keys code as the handle table, so the rows differ in the table and not
  // in the hash function. The map keeps a copy of this functor, hence a pointer, and keys must
  // outlive the map.
  struct H {
    const Keys* k;
    size_t operator()(uint64_t w) const { return k->hash(w); }
  };
  for (auto _ : state) {
    // Starts with no requested buckets, so growth and rehashing are timed, as they are for the
    // handle table.
    std::unordered_map<uint64_t, uint32_t, H> m(0, H{&keys});
    for (uint32_t i = 0; i < n; ++i) m.emplace(keys.words[i], i + 1);
    size_t found = 0;
    for (uint32_t i = 0; i < n; ++i) found += m.count(keys.words[i]);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n * 2));
}
BENCHMARK(BM_UnorderedMapInsertFind)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemla

// Stands outside the namespaces because it defines the program's main.
BENCHMARK_MAIN();
