/*
 * Turns a vector of paint commands into a blob and back, leaving out fields that hold their
 * default. A blob is a six-byte header followed by one record per command: a kind byte, u32
 * presence flags and the present fields in bit order. Both public encoders run encode_impl, which
 * checks a command, sizes its record and then writes it through a cursor that does no bounds
 * checks, so the sizing and writing steps must agree. Paths and segment lists are written in full
 * at first use and by number afterwards; decode_list rebuilds that numbering by reading the
 * records in order.
 */
#include "wire/paint_list.h"

#include <cstring>
#include <unordered_map>

#include "wire/io.h"
#include "wire/paint_fields.h"

namespace zwidget_wire::codec {
namespace {

using io::Cursor;
using io::kU32Max;

// Float defaults are compared as words, so exactly one bit pattern is left out. It matters most
// where the default is 0: -0.0 equals 0.0 as a float, but its word is 0x80000000, so it is written
// and keeps its sign.
constexpr uint32_t kOne = 0x3f800000;   // 1.0
constexpr uint32_t kFour = 0x40800000;  // 4.0
// Two leading bytes, both 1, and the u32 command count.
constexpr size_t kHeader = 6;
// A kind byte and the u32 flags, the size of a record with no fields. Dividing the available bytes
// by it limits how many records they can hold.
constexpr size_t kMinRecord = 5;

template <size_t N>
bool any_word(const std::array<uint32_t, N>& w) {
  for (uint32_t x : w)
    if (x) return true;
  return false;
}
// Whether any of n bytes (a multiple of 8) is non-zero, read eight at a time.
template <size_t N>
bool any_bytes(const void* p) {
  // The loop takes eight bytes a step, so any other N would read past the end.
  static_assert(N % 8 == 0);
  const auto* b = static_cast<const uint8_t*>(p);
  uint64_t acc = 0;
  for (size_t i = 0; i < N; i += 8) {
    uint64_t w;
    // memcpy because the fields passed in are floats and words, which need not be aligned for a
    // u64.
    std::memcpy(&w, b + i, 8);
    acc |= w;
  }
  return acc != 0;
}

// The u32 limit applies beside the caps because counts are written as u32; a cap set higher would
// otherwise let a count be cut short.
bool path_fits(const WirePath& p, const WireCaps& caps) {
  auto ok = [](size_t n, uint64_t cap) { return n <= cap && n <= kU32Max; };
  return ok(p.verbs.size(), caps.max_verbs) && ok(p.coords.size(), caps.max_floats) &&
         ok(p.dashes.size(), caps.max_floats) && ok(p.fill_stops.size(), caps.max_stops) &&
         ok(p.stroke_stops.size(), caps.max_stops);
}

// An upper bound for write_path, cheaper than the exact size. Without stroke_params, the flags,
// counts and fixed fields come to at most 88 bytes, so 200 leaves 112 for those words. A new fixed
// field must still fit in this allowance.
size_t path_bound(const WirePath& p) {
  return 200 + p.verbs.size() + 4 * p.coords.size() + 8 * p.fill_stops.size() +
         4 * p.dashes.size() + 8 * p.stroke_stops.size();
}

// Writes fields in the order of their flag bits, the order read_path expects. The caller must have
// reserved path_bound(p) bytes.
void write_path(Cursor& w, const WirePath& p) {
  // The flags come first on the wire but are known only after the fields, so their place is filled
  // in at the end.
  uint8_t* flags_at = w.placeholder32();
  uint32_t flags = 0;
  if (!p.verbs.empty()) {
    flags |= 1u << 0;
    w.u32(uint32_t(p.verbs.size()));
    w.raw(p.verbs.data(), p.verbs.size());
  }
  if (!p.coords.empty()) {
    flags |= 1u << 1;
    w.floats(p.coords);
  }
  if (p.flag_a) flags |= 1u << 2;
  if (p.flag_b) flags |= 1u << 3;
  if (p.fill_color != kOpaqueBlack) {
    flags |= 1u << 4;
    w.rgba(p.fill_color);
  }
  // Each non-zero word has its own bit, 5 to 12, and zeros are left out. With only index 2 set,
  // bit 7 and one word are written.
  for (int i = 0; i < 8; ++i)
    if (p.fill_params[i]) {
      flags |= 1u << (5 + i);
      w.u32(p.fill_params[i]);
    }
  if (!p.fill_stops.empty()) {
    flags |= 1u << 13;
    w.stops(p.fill_stops);
  }
  if (p.stroke) flags |= 1u << 14;
  if (p.stroke_color != kOpaqueBlack) {
    flags |= 1u << 15;
    w.rgba(p.stroke_color);
  }
  if (word_of(p.stroke_width) != kOne) {
    flags |= 1u << 16;
    w.f32(p.stroke_width);
  }
  if (p.line_cap) {
    flags |= 1u << 17;
    w.u32(p.line_cap);
  }
  if (p.line_join) {
    flags |= 1u << 18;
    w.u32(p.line_join);
  }
  if (word_of(p.miter_limit) != kFour) {
    flags |= 1u << 19;
    w.f32(p.miter_limit);
  }
  if (!p.dashes.empty()) {
    flags |= 1u << 20;
    w.floats(p.dashes);
  }
  if (word_of(p.dash_offset)) {
    flags |= 1u << 21;
    w.f32(p.dash_offset);
  }
  if (p.stroke_word) {
    flags |= 1u << 22;
    w.u32(p.stroke_word);
  }
  // Unlike the fill params, these share one bit: if any is non-zero, all are written, zeros
  // included.
  if (any_word(p.stroke_params)) {
    flags |= 1u << 23;
    for (uint32_t x : p.stroke_params) w.u32(x);
  }
  if (!p.stroke_stops.empty()) {
    flags |= 1u << 24;
    w.stops(p.stroke_stops);
  }
  io::store32(flags_at, flags);
}

// The numbers given to shared records of one blob, by object identity. Most lists share few
// records, so a short linear table serves until it grows, then a hash map takes over.
class SharedTable {
 public:
  // The number of `p` (1-based), or 0 after giving it the next number.
  uint32_t find_or_add(const void* p) {
    // An empty map means the table is still in its list stage. Once the map is filled, the list is
    // no longer consulted.
    if (map_.empty()) {
      for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == p) return uint32_t(i + 1);
      list_.push_back(p);
      // The 17th distinct pointer moves everything to the map under the numbers already given, 1
      // to 17, so the 18th continues with 18.
      if (list_.size() > 16) {
        for (size_t i = 0; i < list_.size(); ++i) map_.emplace(list_[i], uint32_t(i + 1));
      }
      return 0;
    }
    // The next number is the map's size before insertion plus one; if the pointer is already
    // there, emplace leaves its number alone.
    auto [it, added] = map_.emplace(p, uint32_t(map_.size() + 1));
    return added ? 0 : it->second;
  }

 private:
  std::vector<const void*> list_;
  std::unordered_map<const void*, uint32_t> map_;
};

// Checks the caps of one command; false when the whole encoding must fail.
bool command_fits(const PaintCommand& c, const WireCaps& caps) {
  if (c.text.size() > caps.max_text_bytes || c.text.size() > kU32Max) return false;
  if (c.stops.size() > caps.max_stops || c.stops.size() > kU32Max) return false;
  // Checked for every command that refers to the path, even when the path itself was already
  // written.
  if (c.path && !path_fits(*c.path, caps)) return false;
  if (c.segments && (c.segments->size() > caps.max_segments || c.segments->size() > kU32Max))
    return false;
  return true;
}

// Appends the blob to `out`. A null `starts` means no offsets are wanted. On failure `out` returns
// to its old length and `starts` is left untouched.
bool encode_impl(const std::vector<PaintCommand>& commands, const WireCaps& caps, Bytes& out,
                 PaintStarts* starts, uint64_t bound) {
  const size_t before = out.size();
  const size_t n = commands.size();
  if (n > kU32Max || n > caps.max_paint_ops) return false;

  // Offsets are kept only while they stay within the bound.
  bool keep = starts != nullptr && bound >= kHeader && (bound - kHeader) / kMinRecord >= n;
  PaintStarts offsets;
  // One entry per command plus the end of the blob. The test above spares this allocation when n
  // records of the smallest size could not fit within the bound.
  if (keep) offsets.reserve(n + 1);

  // 40 bytes a record is only a starting guess: room() grows the buffer when records run larger,
  // and finish() cuts off what is unused.
  io::Sink sink(out, kHeader + n * 40);
  {
    Cursor w(sink.room(kHeader));
    w.u8(1);
    w.u8(1);
    w.u32(uint32_t(n));
    sink.written_to(w.position());
  }
  SharedTable paths, segment_lists;
  for (const auto& c : commands) {
    // Counted from the start of this blob, not of `out`, so the first record is always at 6.
    const uint64_t offset = sink.size() - before;
    if (keep) {
      if (offset > bound) {
        keep = false;
        offsets.clear();
      } else {
        offsets.push_back(offset);
      }
    }
    // Must come before sizing and writing, which take the counts as fitting in a u32. Records
    // already written for earlier commands are dropped too.
    if (!command_fits(c, caps)) {
      out.resize(before);
      return false;
    }
    // First the presence flags and the exact size of the record, then one write pass.
    uint32_t flags = 0;
    // Starts with the kind byte and the flags.
    size_t size = 5;
    auto field = [&](bool present, int bit, size_t bytes) {
      if (present) {
        flags |= 1u << bit;
        size += bytes;
      }
    };
    // Fixed-size fields take the bytes of their row in the field table.
    auto fixed = [&](bool present, int bit) { field(present, bit, paint_field_bytes(bit)); };
    // Raw bytes are tested, so a rect holding only -0.0 still counts as present.
    fixed(any_bytes<16>(&c.rect), 0);
    fixed(any_bytes<32>(c.radii.data()), 1);
    fixed(any_bytes<16>(&c.rect2), 2);
    fixed(c.flag1, 3);
    fixed(c.color != kOpaqueBlack, 4);
    fixed(word_of(c.width) != 0, 5);
    fixed(c.word6 != 0, 6);
    field(!c.text.empty(), 7, 4 + c.text.size());
    const bool any_param = any_bytes<32>(c.params.data());  // most commands carry none
    if (any_param) {
      for (int i = 0; i < 8; ++i) {
        // Adds without a branch: a non-zero word at index 2 sets bit 10 and adds 4 bytes, while a
        // zero word adds nothing to either.
        const uint32_t present = c.params[i] != 0;
        flags |= present << (8 + i);
        size += paint_field_bytes(8 + i) * present;
      }
    }
    field(!c.stops.empty(), 16, 4 + 8 * c.stops.size());
    uint32_t path_ref = 0, segments_ref = 0;
    if (c.path) {
      flags |= 1u << 17;
      // Call this once per command and keep the answer for the write pass. A second call would
      // return the number just given, and the definition would never be written.
      path_ref = paths.find_or_add(c.path.get());
      size += 4 + (path_ref == 0 ? path_bound(*c.path) : 0);
    }
    if (c.segments) {
      flags |= 1u << 18;
      segments_ref = segment_lists.find_or_add(c.segments.get());
      // A segment takes 17 bytes, one for the verb and four words; the extra 4 is the list's own
      // count.
      size += 4 + (segments_ref == 0 ? 4 + 17 * c.segments->size() : 0);
    }
    fixed(word_of(c.alpha) != kOne, 19);
    fixed(!c.transform.is_identity_pattern(), 20);
    fixed(c.flag2, 21);
    fixed(c.flag3, 22);
    fixed(c.id != 0, 23);

    // Asked for anew for each record, since growing the buffer can move it and leave an older
    // cursor dangling.
    Cursor w(sink.room(size));
    w.u8(uint8_t(c.kind));
    w.u32(flags);
    if (flags & (1u << 0)) {
      w.f32(c.rect.x);
      w.f32(c.rect.y);
      w.f32(c.rect.width);
      w.f32(c.rect.height);
    }
    if (flags & (1u << 1))
      for (float r : c.radii) w.f32(r);
    if (flags & (1u << 2)) {
      w.f32(c.rect2.x);
      w.f32(c.rect2.y);
      w.f32(c.rect2.width);
      w.f32(c.rect2.height);
    }
    if (flags & (1u << 4)) w.rgba(c.color);
    if (flags & (1u << 5)) w.f32(c.width);
    if (flags & (1u << 6)) w.u32(c.word6);
    if (flags & (1u << 7)) {
      w.u32(uint32_t(c.text.size()));
      w.raw(c.text.data(), c.text.size());
    }
    // Repeats the non-zero test of the sizing pass, so the words written match bits 8 to 15.
    if (any_param)
      for (int i = 0; i < 8; ++i)
        if (c.params[i]) w.u32(c.params[i]);
    if (flags & (1u << 16)) w.stops(c.stops);
    if (flags & (1u << 17)) {
      w.u32(path_ref);
      // Reference 0 means the definition follows; any other value is the number of an earlier one.
      if (path_ref == 0) write_path(w, *c.path);
    }
    if (flags & (1u << 18)) {
      w.u32(segments_ref);
      if (segments_ref == 0) {
        w.u32(uint32_t(c.segments->size()));
        for (const auto& s : *c.segments) {
          w.u8(s.verb);
          for (uint32_t x : s.words) w.u32(x);
        }
      }
    }
    if (flags & (1u << 19)) w.f32(c.alpha);
    if (flags & (1u << 20)) w.affine(c.transform);
    if (flags & (1u << 23)) w.u64(c.id);
    // A path definition's size is a bound; what counts is what was written.
    sink.written_to(w.position());
  }
  sink.finish();
  if (keep) {
    // The loop tests only where records start, so the last record can still cross the bound. With
    // a bound of 20, starts at 6 and 15 pass, but an end at 21 drops all the offsets.
    const uint64_t end = out.size() - before;
    if (end > bound) keep = false;
    else offsets.push_back(end);
  }
  if (starts) {
    // Offsets are handed over complete or not at all: an empty result after success means the
    // bound was passed.
    if (keep) *starts = std::move(offsets);
    else starts->clear();
  }
  return true;
}

// Fills a path that still has its defaults; fields without a flag are left alone. On failure `p`
// may be partly filled, so the caller must discard it.
bool read_path(zw::ByteReader& r, const WireCaps& caps, WirePath& p) {
  uint32_t flags;
  // Bits 25 and up have no field, and without a known size the bytes after them could not be
  // placed.
  if (!r.u32(flags) || (flags >> 25) != 0) return false;
  if ((flags & (1u << 0)) && !io::read_verbs(r, caps.max_verbs, 4, p.verbs)) return false;
  if ((flags & (1u << 1)) && !io::read_floats(r, caps.max_floats, p.coords)) return false;
  p.flag_a = flags & (1u << 2);
  p.flag_b = flags & (1u << 3);
  if ((flags & (1u << 4)) && !io::read_rgba(r, p.fill_color)) return false;
  for (int i = 0; i < 8; ++i)
    if ((flags & (1u << (5 + i))) && !r.u32(p.fill_params[i])) return false;
  if ((flags & (1u << 13)) && !io::read_stops(r, caps.max_stops, p.fill_stops)) return false;
  p.stroke = flags & (1u << 14);
  if ((flags & (1u << 15)) && !io::read_rgba(r, p.stroke_color)) return false;
  if ((flags & (1u << 16)) && !r.f32(p.stroke_width)) return false;
  if ((flags & (1u << 17)) && !r.u32(p.line_cap)) return false;
  if ((flags & (1u << 18)) && !r.u32(p.line_join)) return false;
  if ((flags & (1u << 19)) && !r.f32(p.miter_limit)) return false;
  if ((flags & (1u << 20)) && !io::read_floats(r, caps.max_floats, p.dashes)) return false;
  if ((flags & (1u << 21)) && !r.f32(p.dash_offset)) return false;
  if ((flags & (1u << 22)) && !r.u32(p.stroke_word)) return false;
  if (flags & (1u << 23))
    for (auto& x : p.stroke_params)
      if (!r.u32(x)) return false;
  if ((flags & (1u << 24)) && !io::read_stops(r, caps.max_stops, p.stroke_stops)) return false;
  return true;
}

bool read_segments(zw::ByteReader& r, const WireCaps& caps, WireSegments& list) {
  uint32_t n;
  // The count is checked against the bytes left at 17 each, so a short blob cannot cause a large
  // resize.
  if (!io::read_count(r, caps.max_segments, 17, n)) return false;
  list.resize(n);
  for (auto& s : list) {
    if (!r.u8(s.verb) || s.verb > 9) return false;
    for (auto& x : s.words)
      if (!r.u32(x)) return false;
  }
  return true;
}

bool read_rect(zw::ByteReader& r, WireRect& rect) {
  return r.f32(rect.x) && r.f32(rect.y) && r.f32(rect.width) && r.f32(rect.height);
}

}  // namespace

bool encode_list(const std::vector<PaintCommand>& commands, const WireCaps& caps, Bytes& out) {
  return encode_impl(commands, caps, out, nullptr, 0);
}

// As encode_list, but also gives the offset of each record and of the blob's end, as long as none
// passes `bound`.
bool encode_list_with_starts(const std::vector<PaintCommand>& commands, const WireCaps& caps,
                             Bytes& out, PaintStarts& starts, uint64_t bound) {
  return encode_impl(commands, caps, out, &starts, bound);
}

// Reads the fields in the order encode_impl writes them; the two must change together. Any failure
// discards the commands decoded so far.
zw::Result<std::vector<PaintCommand>, WireError> decode_list(ByteView bytes, const WireCaps& caps) {
  const auto bad = zw::Err(WireError::invalid);
  // The length test must come first: it guards the two byte reads and keeps the subtractions below
  // from wrapping.
  if (bytes.size() < kHeader || bytes[0] != 1 || bytes[1] != 1) return bad;
  zw::ByteReader r(bytes.data() + 2, bytes.size() - 2);
  uint32_t n;
  if (!r.u32(n)) return bad;
  // Keeps the reserve below in proportion to the input. A blob of 16 bytes has 10 after the
  // header, so a count above 2 is refused before any allocation.
  if (n > caps.max_paint_ops || n > (bytes.size() - kHeader) / kMinRecord) return bad;

  // Commands are built in place one at a time, so each is written once while it is in cache.
  std::vector<PaintCommand> commands;
  commands.reserve(n);
  std::vector<std::shared_ptr<const WirePath>> paths;
  std::vector<std::shared_ptr<const WireSegments>> segment_lists;
  for (uint32_t i = 0; i < n; ++i) {
    PaintCommand& c = commands.emplace_back();
    uint8_t kind;
    uint32_t flags;
    if (r.remaining() < kMinRecord) return bad;
    if (!r.u8(kind) || !r.u32(flags)) return bad;
    // The kind is checked before the cast so that no value beyond the known kinds enters the enum.
    // The shift refuses flag bits without a row in the field table.
    if (kind > kMaxPaintKind || (flags >> kPaintFieldCount) != 0) return bad;
    c.kind = PaintKind(kind);
    if ((flags & (1u << 0)) && !read_rect(r, c.rect)) return bad;
    if (flags & (1u << 1))
      for (float& x : c.radii)
        if (!r.f32(x)) return bad;
    if ((flags & (1u << 2)) && !read_rect(r, c.rect2)) return bad;
    c.flag1 = flags & (1u << 3);
    if ((flags & (1u << 4)) && !io::read_rgba(r, c.color)) return bad;
    if ((flags & (1u << 5)) && !r.f32(c.width)) return bad;
    if ((flags & (1u << 6)) && !r.u32(c.word6)) return bad;
    if ((flags & (1u << 7)) && !io::read_text(r, caps.max_text_bytes, c.text)) return bad;
    for (int i = 0; i < 8; ++i)
      if ((flags & (1u << (8 + i))) && !r.u32(c.params[i])) return bad;
    if ((flags & (1u << 16)) && !io::read_stops(r, caps.max_stops, c.stops)) return bad;
    if (flags & (1u << 17)) {
      uint32_t ref;
      if (!r.u32(ref)) return bad;
      if (ref == 0) {
        auto p = std::make_shared<WirePath>();
        if (!read_path(r, caps, *p)) return bad;
        // Added in order of definition, which gives the same numbers as the encoder's table: the
        // first path is 1, at index 0.
        paths.push_back(std::move(p));
        c.path = paths.back();
      } else {
        // Only paths defined earlier in the blob can be named. Zero was handled above, so ref - 1
        // does not wrap.
        if (ref > paths.size()) return bad;
        c.path = paths[ref - 1];
      }
    }
    if (flags & (1u << 18)) {
      uint32_t ref;
      if (!r.u32(ref)) return bad;
      if (ref == 0) {
        auto s = std::make_shared<WireSegments>();
        if (!read_segments(r, caps, *s)) return bad;
        segment_lists.push_back(std::move(s));
        c.segments = segment_lists.back();
      } else {
        if (ref > segment_lists.size()) return bad;
        c.segments = segment_lists[ref - 1];
      }
    }
    if ((flags & (1u << 19)) && !r.f32(c.alpha)) return bad;
    if ((flags & (1u << 20)) && !io::read_affine(r, c.transform)) return bad;
    c.flag2 = flags & (1u << 21);
    c.flag3 = flags & (1u << 22);
    if ((flags & (1u << 23)) && !r.u64(c.id)) return bad;
  }
  // Bytes left after the last record make the whole blob invalid.
  if (!r.empty()) return bad;
  return commands;
}

}  // namespace zwidget_wire::codec
