#include "ends/delta.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "remote/kind.h"
#include "wire/test_support.h"

namespace zwidget_ends::renderer_end {
namespace {

using zwidget_remote::State;
using zwidget_wire::PaintCommand;
using zwidget_wire::WireRect;
using zwidget_wire::codec::PaintStarts;

const WireCaps kCaps{};

Frame frame_of(std::vector<PaintCommand> commands, uint64_t id) {
  Frame f;
  f.id = id;
  f.has_paint = true;
  f.state = State{320, int32_t(id), false, false, 0, false};
  f.commands = std::move(commands);
  f.damage = std::vector<WireRect>{{0, 0, 10, 10}};
  return f;
}

// The new Painted for commands, as the frame step builds it.
Painted painted_of(const std::vector<PaintCommand>& commands, uint64_t id,
                   std::vector<uint64_t>* hashes = nullptr) {
  Bytes blob;
  PaintStarts starts;
  EXPECT_TRUE(zwidget_wire::codec::encode_list_with_starts(commands, kCaps, blob, starts,
                                                           kCaps.max_delta_bytes));
  auto p = Painted::build(blob, starts, id, hashes);
  EXPECT_TRUE(p.has_value());
  return *p;
}

std::vector<DeltaPiece> pieces_between(const Painted& base, const Painted& next) {
  std::vector<uint64_t> hashes;
  for (size_t u = 0; u < next.unit_count(); ++u) hashes.push_back(unit_hash(next.unit(u)));
  return runs_for(base, next, hashes, next.unit_count());
}

PaintCommand command(uint32_t word) {
  PaintCommand c;
  c.word6 = word;
  return c;
}

TEST(Painted, UnitsAndIndex) {
  const Painted p = painted_of({command(2), command(1), command(2)}, 5);
  ASSERT_EQ(p.unit_count(), 4u);
  EXPECT_EQ(p.starts, (std::vector<uint32_t>{0, 6, 15, 24, 33}));
  EXPECT_EQ(p.unit(0).size(), 6u);
  EXPECT_EQ(p.id, 5u);
  // Equal units share a hash and sit in ascending unit order.
  ASSERT_EQ(p.index.size(), 4u);
  EXPECT_TRUE(std::is_sorted(p.index.begin(), p.index.end()));
  for (size_t i = 0; i + 1 < p.index.size(); ++i)
    if (p.index[i].first == p.index[i + 1].first) {
      EXPECT_EQ(p.index[i].second, 1u);
      EXPECT_EQ(p.index[i + 1].second, 3u);
    }
  EXPECT_EQ(unit_hash({}), 0xcbf29ce484222325ull);
  const uint8_t a = 'a';
  EXPECT_EQ(unit_hash(ByteView(&a, 1)), 0xaf63dc4c8601ec8cull);
  EXPECT_FALSE(Painted::build(p.bytes, {}, 1));
}

TEST(Painted, IndexSortIsStableForAnyHashes) {
  std::mt19937_64 rng(5);
  struct Case {
    const char* name;
    std::function<uint64_t(size_t)> hash;
  };
  const Case cases[] = {
      {"random", [&](size_t) { return rng(); }},
      {"few distinct", [&](size_t) { return rng() % 3; }},
      {"one bucket, descending", [](size_t i) { return 0xabcd000000000000ull | (100000 - i); }},
      {"one bucket, repeated", [&](size_t) { return 0xabcd000000000000ull | (rng() % 50); }},
  };
  for (const auto& c : cases) {
    for (size_t n : {0, 1, 7, 300, 20000}) {
      std::vector<std::pair<uint64_t, uint32_t>> index(n);
      for (size_t i = 0; i < n; ++i) index[i] = {c.hash(i), uint32_t(i)};
      auto expected = index;
      std::stable_sort(expected.begin(), expected.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      sort_unit_index(index);
      EXPECT_EQ(index, expected) << c.name << " " << n;
    }
  }
}

TEST(RunsFor, IdenticalFramesAreOneCopy) {
  std::mt19937_64 rng(1);
  const auto commands = zwidget_wire::test::random_commands(rng, 40);
  const Painted base = painted_of(commands, 1);
  const Painted next = painted_of(commands, 2);
  const auto pieces = pieces_between(base, next);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], DeltaPiece::copy(0, uint32_t(base.bytes.size())));

  std::optional<Painted> kept;
  Bytes first, second;
  bool delta = true;
  ASSERT_TRUE(encode_frame_step(frame_of(commands, 1), kept, kCaps, first, &delta));
  EXPECT_FALSE(delta);
  ASSERT_TRUE(encode_frame_step(frame_of(commands, 2), kept, kCaps, second, &delta));
  EXPECT_TRUE(delta);
  EXPECT_EQ(second.size(), 49 + 9 + 4 + 23u);  // one copy piece and a one-rectangle damage blob
  auto rebuilt = zwidget_remote::rebuild(second, kCaps, 1, base.bytes);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->paint_list, next.bytes);
}

TEST(RunsFor, ChangedFirstCommand) {
  std::vector<PaintCommand> commands;
  for (uint32_t i = 0; i < 10; ++i) commands.push_back(command(100 + i));
  const Painted base = painted_of(commands, 1);
  commands[0].word6 = 7;
  const Painted next = painted_of(commands, 2);
  const auto pieces = pieces_between(base, next);
  // Copying the 6-byte header (9) never beats carrying it in the literal that follows (6), so
  // the header joins the changed record in one literal and the rest is one copy.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], DeltaPiece::literal(Bytes(next.bytes.begin(), next.bytes.begin() + 15)));
  EXPECT_EQ(pieces[1], DeltaPiece::copy(15, uint32_t(base.bytes.size() - 15)));

  // A changed last command: one copy of header and records, one literal.
  commands[0].word6 = 100;
  commands[9].word6 = 1;
  const Painted last = painted_of(commands, 3);
  const auto tail = pieces_between(base, last);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0], DeltaPiece::copy(0, uint32_t(base.bytes.size() - 9)));
  EXPECT_FALSE(tail[1].is_copy());

  // A single changed command: the header copy (9) and a literal (5 + 9) cost more than one
  // literal of the whole blob (5 + 15), so nothing is copied.
  const Painted one_base = painted_of({command(1)}, 1);
  const Painted one_next = painted_of({command(2)}, 2);
  EXPECT_TRUE(pieces_between(one_base, one_next).empty());
}

TEST(RunsFor, RepeatedUnitsMatchTheLowestEqualBaseUnitWithinTheBudget) {
  // Base: header, A, B. New: header, A, A, A, ... : the A's after the first do not continue a
  // run (base unit 2 is B), so each looks up base unit 1 until the budget (the base length) is
  // used up.
  const Painted base = painted_of({command(1), command(2)}, 1);  // 6 + 9 + 9 = 24 bytes
  const Painted next = painted_of(std::vector<PaintCommand>(6, command(1)), 2);
  std::vector<uint64_t> hashes;
  for (size_t u = 0; u < next.unit_count(); ++u) hashes.push_back(unit_hash(next.unit(u)));
  const auto match = match_units(base, next, hashes, next.unit_count());
  ASSERT_EQ(match.size(), 7u);
  EXPECT_FALSE(match[0]);    // the command counts differ; budget 24
  EXPECT_EQ(match[1], 1u);   // → 15
  EXPECT_EQ(match[2], 1u);   // → 6
  EXPECT_FALSE(match[3]);    // 9 bytes, more than the budget left
  EXPECT_FALSE(match[6]);
}

TEST(RunsFor, AtMostFourEqualHashEntriesAreTried) {
  // A base whose five command units share one (forced) hash; only the fifth equals the new unit.
  std::vector<PaintCommand> commands;
  for (uint32_t i = 0; i < 5; ++i) commands.push_back(command(10 + i));
  Painted base = painted_of(commands, 1);
  for (auto& e : base.index)
    if (e.second > 0) e.first = 42;
  std::sort(base.index.begin(), base.index.end());
  const Painted next = painted_of({command(7), command(14)}, 2);
  std::vector<uint64_t> hashes = {unit_hash(next.unit(0)), 1, 42};
  auto match = match_units(base, next, hashes, 3);
  EXPECT_FALSE(match[0]);
  EXPECT_FALSE(match[1]);
  EXPECT_FALSE(match[2]);  // the equal unit is the fifth with hash 42
  // With the fourth unit equal instead, it is found.
  const Painted next4 = painted_of({command(7), command(13)}, 2);
  match = match_units(base, next4, hashes, 3);
  EXPECT_EQ(match[2], 4u);
}

TEST(FrameStep, LargePaintListsAreSentWholeAndLeaveNoBase) {
  PaintCommand big;
  big.text.assign(300 * 1024, 'x');
  std::optional<Painted> base = painted_of({command(1)}, 1);
  Bytes out;
  bool delta = true;
  ASSERT_TRUE(encode_frame_step(frame_of({big, command(1)}, 2), base, kCaps, out, &delta));
  EXPECT_FALSE(delta);
  EXPECT_FALSE(base.has_value());
  out.clear();
  ASSERT_TRUE(encode_frame_step(frame_of({big, command(1)}, 3), base, kCaps, out, &delta));
  EXPECT_FALSE(delta);
  EXPECT_EQ(out[0], uint8_t(zwidget_remote::Kind::frame));
}

TEST(FrameStep, BaseKeptOnlyForPaintListsWithinTheDeltaBound) {
  // One text command: the blob is 6 + 5 + 4 + text bytes.
  auto frame_with_blob_of = [](size_t blob, uint64_t id) {
    PaintCommand c;
    c.kind = zwidget_wire::PaintKind::text;
    c.text.assign(blob - 15, 't');
    return frame_of({c}, id);
  };
  for (size_t blob : {kCaps.max_delta_bytes - 1, kCaps.max_delta_bytes}) {
    std::optional<Painted> base;
    Bytes first, second;
    ASSERT_TRUE(encode_frame_step(frame_with_blob_of(blob, 1), base, kCaps, first));
    ASSERT_TRUE(base.has_value()) << blob;
    EXPECT_EQ(base->bytes.size(), blob);
    bool delta = false;
    ASSERT_TRUE(encode_frame_step(frame_with_blob_of(blob, 2), base, kCaps, second, &delta));
    EXPECT_TRUE(delta) << blob;
  }
  std::optional<Painted> base;
  Bytes out;
  ASSERT_TRUE(encode_frame_step(frame_with_blob_of(kCaps.max_delta_bytes + 1, 1), base, kCaps, out));
  EXPECT_FALSE(base.has_value());
}

TEST(FrameStep, FrameWithoutPaintKeepsTheBase) {
  std::optional<Painted> base = painted_of({command(1)}, 1);
  Frame f;
  f.id = 2;
  Bytes out;
  ASSERT_TRUE(encode_frame_step(f, base, kCaps, out));
  EXPECT_EQ(out.size(), 34u);
  ASSERT_TRUE(base.has_value());
  EXPECT_EQ(base->id, 1u);
  // A frame that does not encode leaves the output and the base alone.
  WireCaps caps;
  caps.max_frame_bytes = 40;
  out.clear();
  EXPECT_FALSE(encode_frame_step(frame_of({command(1)}, 3), base, caps, out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(base->id, 1u);
}

// The least cost over every choice of copied units, for the matches runs_for found.
uint64_t brute_force_cost(const Painted& next, const std::vector<std::optional<uint32_t>>& match) {
  const size_t n = match.size();
  std::vector<size_t> matched;
  for (size_t k = 0; k < n; ++k)
    if (match[k]) matched.push_back(k);
  uint64_t best = UINT64_MAX;
  for (uint64_t mask = 0; mask < (uint64_t(1) << matched.size()); ++mask) {
    std::vector<bool> copy(n);
    for (size_t i = 0; i < matched.size(); ++i) copy[matched[i]] = (mask >> i) & 1;
    uint64_t cost = 0;
    for (size_t k = 0; k < n; ++k) {
      const uint64_t len = next.unit(k).size();
      if (copy[k]) {
        const bool continues = k > 0 && copy[k - 1] && *match[k] == *match[k - 1] + 1;
        if (!continues) cost += 9;
      } else {
        cost += len + ((k > 0 && !copy[k - 1]) ? 0 : 5);
      }
    }
    best = std::min(best, cost);
  }
  return best;
}

// Mutates a command list the way consecutive frames differ: edits, insertions, deletions,
// moved blocks and repeats.
std::vector<PaintCommand> next_frame(std::mt19937_64& rng, std::vector<PaintCommand> c,
                                     size_t max_size) {
  std::vector<std::shared_ptr<const zwidget_wire::WirePath>> paths;
  std::vector<std::shared_ptr<const zwidget_wire::WireSegments>> segments;
  const int edits = int(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 6) {
      case 0:
        if (!c.empty()) c[rng() % c.size()].word6 = uint32_t(rng() % 3);
        break;
      case 1:
        if (c.size() < max_size)
          c.insert(c.begin() + long(rng() % (c.size() + 1)),
                   zwidget_wire::test::random_command(rng, paths, segments));
        break;
      case 2:
        if (!c.empty()) c.erase(c.begin() + long(rng() % c.size()));
        break;
      case 3:
        if (c.size() > 2) {
          const size_t a = rng() % c.size();
          std::rotate(c.begin(), c.begin() + long(a), c.end());
        }
        break;
      case 4:
        if (!c.empty() && c.size() < max_size) c.push_back(c[rng() % c.size()]);
        break;
      default:
        break;  // an unchanged frame
    }
  }
  return c;
}

TEST(RunsFor, CostAgreesWithBruteForceOnSmallFrames) {
  std::mt19937_64 rng(99);
  int compared = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::shared_ptr<const zwidget_wire::WirePath>> paths;
    std::vector<std::shared_ptr<const zwidget_wire::WireSegments>> segments;
    std::vector<PaintCommand> pool;
    for (int i = 0; i < 4; ++i) pool.push_back(command(uint32_t(rng() % 3)));
    pool.push_back(zwidget_wire::test::random_command(rng, paths, segments));
    auto pick = [&](size_t n) {
      std::vector<PaintCommand> v;
      for (size_t i = 0; i < n; ++i) v.push_back(pool[rng() % pool.size()]);
      return v;
    };
    const Painted base = painted_of(pick(rng() % 10), 1);
    std::vector<uint64_t> hashes;
    const Painted next = painted_of(pick(rng() % 12), 2, &hashes);
    const auto match = match_units(base, next, hashes, next.unit_count());
    const auto pieces = runs_for(base, next, hashes, next.unit_count());
    const uint64_t cost = pieces.empty() ? 5 + next.bytes.size() : pieces_cost(pieces);
    EXPECT_EQ(cost, brute_force_cost(next, match)) << round;
    ++compared;
    if (!pieces.empty()) {
      // The pieces rebuild the new blob from the base.
      Bytes rebuilt;
      for (const auto& p : pieces) {
        if (p.is_copy()) rebuilt.insert(rebuilt.end(), base.bytes.begin() + p.offset,
                                        base.bytes.begin() + p.offset + p.len);
        else rebuilt.insert(rebuilt.end(), p.bytes.begin(), p.bytes.end());
      }
      EXPECT_EQ(rebuilt, next.bytes) << round;
    }
  }
  EXPECT_EQ(compared, 400);
}

// Random frame sequences through the renderer's frame step and the platform's decoder: every
// delta rebuilds the new paint list byte for byte, and a delta goes out exactly when runs_for
// gave pieces and the delta is strictly shorter than the frame.
TEST(FrameStep, RandomSequencesRebuildByteForByte) {
  std::mt19937_64 rng(2024);
  int deltas = 0, frames = 0;
  for (int sequence = 0; sequence < 60; ++sequence) {
    std::optional<Painted> base;                  // the renderer end's
    std::optional<std::pair<uint64_t, Bytes>> platform;  // the platform end's base
    auto commands = zwidget_wire::test::random_commands(rng, rng() % 50);
    for (uint64_t id = 1; id <= 25; ++id) {
      commands = next_frame(rng, std::move(commands), 80);
      Frame f = frame_of(commands, id);
      if (rng() % 8 == 0) f = Frame{{}, std::nullopt, f.state, id, false};

      // What the rule says, computed apart from the step.
      Bytes whole;
      ASSERT_TRUE(f.encode(kCaps, whole));
      bool expect_delta = false;
      if (f.has_paint && base) {
        std::vector<uint64_t> hashes;
        const Painted next = painted_of(f.commands, id, &hashes);
        const auto pieces = runs_for(*base, next, hashes, next.unit_count());
        if (!pieces.empty()) {
          zwidget_remote::FrameDelta d{pieces, f.damage, f.state, id, base->id};
          Bytes encoded;
          expect_delta = d.encode(kCaps, encoded) && encoded.size() < whole.size();
        }
      }

      Bytes out = {0xcc};
      bool delta = false;
      ASSERT_TRUE(encode_frame_step(f, base, kCaps, out, &delta));
      out.erase(out.begin());
      EXPECT_EQ(delta, expect_delta) << sequence << " " << id;
      if (!delta) {
        EXPECT_EQ(out, whole);
        auto v = zwidget_remote::decode_frame_viewed(out, kCaps);
        ASSERT_TRUE(v);
        if (v->frame.has_paint)
          platform.emplace(id, Bytes(v->paint_list.begin(), v->paint_list.end()));
        ++frames;
        continue;
      }
      ++deltas;
      EXPECT_LT(out.size(), whole.size());
      ASSERT_TRUE(platform.has_value());
      auto rebuilt = zwidget_remote::rebuild(out, kCaps, platform->first, platform->second);
      ASSERT_TRUE(rebuilt) << sequence << " " << id;
      Bytes expected_list;
      ASSERT_TRUE(zwidget_wire::codec::encode_list(f.commands, kCaps, expected_list));
      EXPECT_EQ(rebuilt->paint_list, expected_list);
      Bytes again;
      ASSERT_TRUE(rebuilt->frame.encode(kCaps, again));
      EXPECT_EQ(again, whole);
      platform.emplace(id, std::move(rebuilt->paint_list));
    }
  }
  EXPECT_GT(deltas, 500);
  EXPECT_GT(frames, 100);
}

}  // namespace
}  // namespace zwidget_ends::renderer_end
