#include "ends/delta.h"

#include <algorithm>
#include <cstring>

#include "base/fatal.h"

namespace zwidget_ends::renderer_end {
namespace {

constexpr uint64_t kInfinity = (uint64_t(1) << 62) - 1;
constexpr size_t kLookups = 4;

// Choices remembered per unit for each ending.
enum class LiteralFrom : uint8_t { extend, after_copy };
enum class CopyFrom : uint8_t { continue_run, after_literal, after_copy };

bool same_bytes(ByteView a, ByteView b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

uint64_t unit_hash(ByteView bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

ByteView Painted::unit(size_t n) const {
  ZW_ASSERT(n + 1 < starts.size(), "Painted::unit past the last unit");
  return ByteView(bytes).subspan(starts[n], starts[n + 1] - starts[n]);
}

std::optional<Painted> Painted::build(ByteView blob, const zwidget_wire::codec::PaintStarts& starts,
                                      uint64_t id, std::vector<uint64_t>* hashes) {
  if (starts.empty()) return std::nullopt;
  Painted p;
  p.bytes.assign(blob.begin(), blob.end());
  p.starts.reserve(starts.size() + 1);
  p.starts.push_back(0);
  for (uint64_t s : starts) p.starts.push_back(uint32_t(s));
  p.id = id;
  const size_t n = p.unit_count();
  p.index.resize(n);
  if (hashes) hashes->resize(n);
  for (size_t u = 0; u < n; ++u) {
    const uint64_t h = unit_hash(p.unit(u));
    p.index[u] = {h, uint32_t(u)};
    if (hashes) (*hashes)[u] = h;
  }
  std::sort(p.index.begin(), p.index.end());
  return p;
}

std::vector<std::optional<uint32_t>> match_units(const Painted& base, const Painted& next,
                                                 std::span<const uint64_t> hashes,
                                                 size_t unit_count) {
  std::vector<std::optional<uint32_t>> match(unit_count);
  uint64_t budget = base.bytes.size();
  const size_t base_units = base.unit_count();
  auto equal_to_base = [&](size_t k, size_t m) {
    return m < base_units && same_bytes(next.unit(k), base.unit(m));
  };
  for (size_t k = 0; k < unit_count; ++k) {
    const uint64_t len = next.unit(k).size();
    if (len > budget) continue;
    if (k == 0) {
      if (equal_to_base(0, 0)) match[0] = 0;
    } else if (match[k - 1] && equal_to_base(k, *match[k - 1] + 1)) {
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

std::vector<DeltaPiece> runs_for(const Painted& base, const Painted& next,
                                 std::span<const uint64_t> hashes, size_t unit_count) {
  if (unit_count == 0) return {};
  const auto match = match_units(base, next, hashes, unit_count);
  auto len_of = [&](size_t k) -> uint64_t { return next.unit(k).size(); };
  auto continues = [&](size_t k) { return k > 0 && match[k] && match[k - 1] && *match[k] == *match[k - 1] + 1; };

  std::vector<LiteralFrom> literal_from(unit_count, LiteralFrom::extend);
  std::vector<CopyFrom> copy_from(unit_count, CopyFrom::after_literal);
  // L: cheapest encoding of units 0..k ending in a literal piece; C: ending in a copy piece.
  uint64_t L = len_of(0) + 5;
  uint64_t C = match[0] ? 9 : kInfinity;
  for (size_t k = 1; k < unit_count; ++k) {
    const uint64_t len = len_of(k);
    uint64_t next_l;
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
    L = next_l;
    C = next_c;
  }

  // Walk back through the choices: which units are copied and which open a new piece.
  std::vector<uint8_t> copied(unit_count), opens(unit_count);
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
  if (std::find(copied.begin(), copied.end(), 1) == copied.end()) return {};

  std::vector<DeltaPiece> pieces;
  for (size_t k = 0; k < unit_count; ++k) {
    const ByteView unit = next.unit(k);
    if (opens[k]) {
      if (copied[k]) pieces.push_back(DeltaPiece::copy(base.starts[*match[k]], 0));
      else pieces.push_back(DeltaPiece::literal({}));
    }
    DeltaPiece& p = pieces.back();
    if (copied[k]) p.len += uint32_t(unit.size());
    else p.bytes.insert(p.bytes.end(), unit.begin(), unit.end());
  }
  return pieces;
}

uint64_t pieces_cost(std::span<const DeltaPiece> pieces) {
  uint64_t cost = 0;
  for (const auto& p : pieces) cost += p.is_copy() ? 9 : 5 + p.bytes.size();
  return cost;
}

bool encode_frame_step(const Frame& frame, std::optional<Painted>& base, const WireCaps& caps,
                       Bytes& out, bool* sent_delta) {
  if (sent_delta) *sent_delta = false;
  if (!frame.has_paint) return frame.encode(caps, out);

  const size_t before = out.size();
  zwidget_remote::FramePlacement placement;
  const uint64_t bound = std::min<uint64_t>(caps.max_delta_bytes, 0xffffffffull);
  if (!zwidget_remote::encode_frame_placed(frame, caps, out, bound, placement)) return false;

  std::vector<uint64_t> hashes;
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
      if (delta.encode(caps, encoded) && encoded.size() < out.size() - before) {
        out.resize(before);
        out.insert(out.end(), encoded.begin(), encoded.end());
        if (sent_delta) *sent_delta = true;
      }
    }
  }
  base = std::move(next);
  return true;
}

}  // namespace zwidget_ends::renderer_end
