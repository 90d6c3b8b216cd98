/*
 * Encodes painted frames for sending, as a delta against the previous painted frame when that is
 * shorter. `encode_frame_step` first encodes the whole frame, then `Painted::build` cuts its paint
 * blob into hashed units, `match_units` pairs them with equal units of the base, and `runs_for`
 * picks the cheapest mix of copied and literal pieces. The caller keeps the base between calls,
 * and each painted frame that encodes replaces it, so frames must be passed in the order they are
 * sent.
 */
#include "ends/delta.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/fatal.h"

namespace zwidget_ends::renderer_end {
namespace {

// Marks an impossible state. It is far enough below 2^64 that adding a unit's length and a piece's
// cost cannot wrap around.
constexpr uint64_t kInfinity = (uint64_t(1) << 62) - 1;
// Bounds the work when many base units share a hash, as repeated commands do. A match missed this
// way costs bytes, not correctness.
constexpr size_t kLookups = 4;

// Choices remembered per unit for each ending.
enum class LiteralFrom : uint8_t { extend, after_copy };
// The value stored for unit k says how unit k − 1 was encoded, which is what the walk back in
// `runs_for` needs.
enum class CopyFrom : uint8_t { continue_run, after_literal, after_copy };


}  // namespace

// `hash_units` must give the same values as this loop: it uses this function for its last units,
// and hashes from both paths are compared across frames.
uint64_t unit_hash(ByteView bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

ByteView Painted::unit(size_t n) const {
  // Written as n + 1 < size so that empty `starts` fail the check instead of wrapping below zero.
  ZW_ASSERT(n + 1 < starts.size(), "Painted::unit past the last unit");
  return ByteView(bytes).subspan(starts[n], starts[n + 1] - starts[n]);
}

namespace {

// FNV-1a of four units at once: the multiplications of different units do not wait on each
// other, so four units hash in about the time of one (FNV-1a costs one multiplication per
// byte, and this keeps the multiplier busy). Each unit's tail past the shortest of the four is
// finished on its own.
void hash_units(const Painted& p, uint64_t* out) {
  constexpr uint64_t kBasis = 0xcbf29ce484222325ull;
  constexpr uint64_t kPrime = 0x100000001b3ull;
  const size_t n = p.unit_count();
  const uint8_t* bytes = p.bytes.data();
  const uint32_t* starts = p.starts.data();
  // `out` needs room for `n` hashes.
  size_t u = 0;
  for (; u + 4 <= n; u += 4) {
    const uint8_t* at[4];
    size_t len[4];
    size_t common = SIZE_MAX;
    for (int l = 0; l < 4; ++l) {
      at[l] = bytes + starts[u + l];
      len[l] = starts[u + l + 1] - starts[u + l];
      common = std::min(common, len[l]);
    }
    uint64_t h0 = kBasis, h1 = kBasis, h2 = kBasis, h3 = kBasis;
    for (size_t i = 0; i < common; ++i) {
      h0 = (h0 ^ at[0][i]) * kPrime;
      h1 = (h1 ^ at[1][i]) * kPrime;
      h2 = (h2 ^ at[2][i]) * kPrime;
      h3 = (h3 ^ at[3][i]) * kPrime;
    }
    const uint64_t h[4] = {h0, h1, h2, h3};
    for (int l = 0; l < 4; ++l) {
      uint64_t x = h[l];
      for (size_t i = common; i < len[l]; ++i) x = (x ^ at[l][i]) * kPrime;
      out[u + l] = x;
    }
  }
  // The last one to three units do not fill a group of four.
  for (; u < n; ++u) out[u] = unit_hash(p.unit(u));
}

}  // namespace

// Spreads the entries into buckets by their top hash bits, then finishes with an insertion sort,
// which has little to move when hashes are well spread.
void sort_unit_index(std::vector<std::pair<uint64_t, uint32_t>>& index) {
  const size_t n = index.size();
  // Between 8 and 16 bits, with about one bucket per entry: 1000 entries give 10 bits and a shift
  // of 54.
  int bits = 8;
  while (bits < 16 && (size_t(1) << bits) < n) ++bits;
  const int shift = 64 - bits;
  std::vector<uint32_t> start((size_t(1) << bits) + 1, 0);
  // Counting one slot to the right makes the running sum below turn each slot into the first
  // position of its bucket.
  for (const auto& e : index) ++start[(e.first >> shift) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<std::pair<uint64_t, uint32_t>> sorted(n);
  for (const auto& e : index) sorted[start[e.first >> shift]++] = e;
  // Limits the total number of moves. Badly clustered hashes would make the insertion sort
  // quadratic; once the budget is gone, a stable sort takes over.
  uint64_t budget = 16 * uint64_t(n) + 64;
  for (size_t i = 1; i < n; ++i) {
    const auto e = sorted[i];
    size_t j = i;
    // The strict comparison keeps equal hashes in their given order, on which the ascending unit
    // order of the index depends.
    while (j > 0 && sorted[j - 1].first > e.first) {
      sorted[j] = sorted[j - 1];
      --j;
      if (--budget == 0) {
        // The held entry must go back into the gap first, or it would be lost and its neighbour
        // doubled.
        sorted[j] = e;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        index.swap(sorted);
        return;
      }
    }
    sorted[j] = e;
  }
  index.swap(sorted);
}

std::optional<Painted> Painted::build(ByteView blob, const zwidget_wire::codec::PaintStarts& starts,
                                      uint64_t id, std::vector<uint64_t>* hashes) {
  if (starts.empty()) return std::nullopt;
  Painted p;
  p.bytes.assign(blob.begin(), blob.end());
  p.starts.reserve(starts.size() + 1);
  // Starts of 6, 26, 40 become 0, 6, 26, 40: three units, the first being the 6-byte header.
  p.starts.push_back(0);
  // The narrowing holds because `encode_frame_step` bounds the encoding at 2^32 − 1.
  for (uint64_t s : starts) p.starts.push_back(uint32_t(s));
  p.id = id;
  const size_t n = p.unit_count();
  std::vector<uint64_t> local;
  std::vector<uint64_t>& h = hashes ? *hashes : local;
  h.resize(n);
  hash_units(p, h.data());
  p.index.resize(n);
  for (size_t u = 0; u < n; ++u) p.index[u] = {h[u], uint32_t(u)};
  sort_unit_index(p.index);
  return p;
}

std::vector<std::optional<uint32_t>> match_units(const Painted& base, const Painted& next,
                                                 std::span<const uint64_t> hashes,
                                                 size_t unit_count) {
  std::vector<std::optional<uint32_t>> match(unit_count);
  // Each match spends its length, so the matched bytes never exceed the base's size, even if the
  // new frame repeats one base unit many times.
  uint64_t budget = base.bytes.size();
  const size_t base_units = base.unit_count();
  const uint32_t* ns = next.starts.data();
  const uint32_t* bs = base.starts.data();
  auto equal_to_base = [&](size_t k, size_t m) {
    // Callers pass the unit after a match, which may lie past the last base unit.
    if (m >= base_units) return false;
    const uint32_t len = ns[k + 1] - ns[k];
    return bs[m + 1] - bs[m] == len &&
           std::memcmp(next.bytes.data() + ns[k], base.bytes.data() + bs[m], len) == 0;
  };
  for (size_t k = 0; k < unit_count; ++k) {
    const uint64_t len = ns[k + 1] - ns[k];
    // Skips just this unit; a shorter one later may still fit the budget.
    if (len > budget) continue;
    if (k == 0) {
      if (equal_to_base(0, 0)) match[0] = 0;
    } else if (match[k - 1] && equal_to_base(k, *match[k - 1] + 1)) {
      // Following the previous match comes before the hash lookup, because a copy that continues a
      // run costs nothing more.
      match[k] = *match[k - 1] + 1;
    } else {
      const uint64_t h = hashes[k];
      auto it = std::lower_bound(base.index.begin(), base.index.end(), h,
                                 [](const auto& e, uint64_t v) { return e.first < v; });
      for (size_t tries = 0; tries < kLookups && it != base.index.end() && it->first == h;
           ++tries, ++it) {
        if (equal_to_base(k, it->second)) {
          match[k] = it->second;
          break;
        }
      }
    }
    if (match[k]) budget -= len;
  }
  return match;
}

// Keeps two running costs per unit, one for each kind of last piece, records where each came from,
// and walks back from the cheaper end.
std::vector<DeltaPiece> runs_for(const Painted& base, const Painted& next,
                                 std::span<const uint64_t> hashes, size_t unit_count) {
  if (unit_count == 0) return {};
  const auto match = match_units(base, next, hashes, unit_count);
  auto len_of = [&](size_t k) -> uint64_t { return next.starts[k + 1] - next.starts[k]; };
  // Whether new unit k copies the base unit right after the one unit k − 1 copies.
  auto continues = [&](size_t k) {
    return k > 0 && match[k] && match[k - 1] && *match[k] == *match[k - 1] + 1;
  };

  std::vector<LiteralFrom> literal_from(unit_count, LiteralFrom::extend);
  std::vector<CopyFrom> copy_from(unit_count, CopyFrom::after_literal);
  // L: cheapest encoding of units 0..k ending in a literal piece; C: ending in a copy piece.
  uint64_t L = len_of(0) + 5;
  uint64_t C = match[0] ? 9 : kInfinity;
  for (size_t k = 1; k < unit_count; ++k) {
    const uint64_t len = len_of(k);
    uint64_t next_l;
    // Returning to a literal costs a new 5-byte head. With the 9 for the copy, a lone matched unit
    // between literals is copied only when it is longer than 14 bytes.
    if (C + len + 5 < L + len) {
      next_l = C + len + 5;
      literal_from[k] = LiteralFrom::after_copy;
    } else {
      next_l = L + len;
      literal_from[k] = LiteralFrom::extend;
    }
    uint64_t next_c = kInfinity;
    if (match[k]) {
      const uint64_t u = continues(k) ? C : kInfinity;
      next_c = u;
      copy_from[k] = CopyFrom::continue_run;
      if (L + 9 < next_c) {
        next_c = L + 9;
        copy_from[k] = CopyFrom::after_literal;
      }
      if (C + 9 < next_c) {
        next_c = C + 9;
        copy_from[k] = CopyFrom::after_copy;
      }
    }
    // Both are updated together, since each next cost is computed from the old `L` and `C`.
    L = next_l;
    C = next_c;
  }

  // Walk back through the choices: which units are copied and which open a new piece.
  std::vector<uint8_t> copied(unit_count), opens(unit_count);
  // On a tie the literal ending wins.
  bool in_copy = C < L;
  for (size_t k = unit_count; k-- > 0;) {
    copied[k] = in_copy;
    if (k == 0) {
      opens[k] = 1;
      break;
    }
    if (in_copy) {
      switch (copy_from[k]) {
        case CopyFrom::continue_run: opens[k] = 0; in_copy = true; break;
        case CopyFrom::after_literal: opens[k] = 1; in_copy = false; break;
        case CopyFrom::after_copy: opens[k] = 1; in_copy = true; break;
      }
    } else {
      opens[k] = literal_from[k] == LiteralFrom::after_copy;
      in_copy = literal_from[k] == LiteralFrom::after_copy;
    }
  }
  // With nothing copied a delta cannot be shorter, and the empty list tells the caller to keep the
  // whole frame.
  if (std::find(copied.begin(), copied.end(), 1) == copied.end()) return {};

  std::vector<DeltaPiece> pieces;
  for (size_t k = 0; k < unit_count; ++k) {
    const ByteView unit = next.unit(k);
    if (opens[k]) {
      if (copied[k]) pieces.push_back(DeltaPiece::copy(base.starts[*match[k]], 0));
      else pieces.push_back(DeltaPiece::literal({}));
    }
    // Unit 0 opens a piece, so `back()` is valid. A copy only has to grow in length, because the
    // units of a run lie next to each other in the base.
    DeltaPiece& p = pieces.back();
    if (copied[k]) p.len += uint32_t(unit.size());
    else p.bytes.insert(p.bytes.end(), unit.begin(), unit.end());
  }
  return pieces;
}

// For pieces from `runs_for` this equals the smaller of its final `L` and `C`.
uint64_t pieces_cost(std::span<const DeltaPiece> pieces) {
  uint64_t cost = 0;
  for (const auto& p : pieces) cost += p.is_copy() ? 9 : 5 + p.bytes.size();
  return cost;
}

bool encode_frame_step(const Frame& frame, std::optional<Painted>& base, const WireCaps& caps,
                       Bytes& out, bool* sent_delta) {
  if (sent_delta) *sent_delta = false;
  if (!frame.has_paint) return frame.encode(caps, out);

  // `out` may already hold earlier messages, so sizes and the rollback count from here.
  const size_t before = out.size();
  zwidget_remote::FramePlacement placement;
  const uint64_t bound = std::min<uint64_t>(caps.max_delta_bytes, 0xffffffffull);
  if (!zwidget_remote::encode_frame_placed(frame, caps, out, bound, placement)) return false;

  std::vector<uint64_t> hashes;
  // The view points into `out` and ends with its next change; `build` copies the bytes before
  // that.
  const ByteView blob = ByteView(out).subspan(placement.offset, placement.length);
  std::optional<Painted> next = Painted::build(blob, placement.starts, frame.id, &hashes);
  if (base && next) {
    auto pieces = runs_for(*base, *next, hashes, next->unit_count());
    if (!pieces.empty()) {
      zwidget_remote::FrameDelta delta;
      delta.pieces = std::move(pieces);
      delta.damage = frame.damage;
      delta.state = frame.state;
      delta.id = frame.id;
      delta.base = base->id;
      Bytes encoded;
      // If the delta fails to encode or is not shorter, the whole frame already in `out` stays.
      if (delta.encode(caps, encoded) && encoded.size() < out.size() - before) {
        out.resize(before);
        out.insert(out.end(), encoded.begin(), encoded.end());
        if (sent_delta) *sent_delta = true;
      }
    }
  }
  // The new frame becomes the base whichever form was sent. Without a new base, the next painted
  // frame goes out whole.
  base = std::move(next);
  return true;
}

}  // namespace zwidget_ends::renderer_end
