// String.prototype.normalize (ECMAScript 22.1.3.15) and the normalization driver: the
// decomposition iterator of the normalization module feeds the canonical composition (NFC,
// NFKC), and the output is compared with the input as it is made, so an already normalized text
// costs one pass and no allocation.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_normalize.h"

#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/unicode-normalization/normalization.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::string_normalize {

namespace {

namespace un = unicode_normalization;

// The code point whose sequence starts at p, a byte of 0x80 or above, in the heap's well formed
// WTF-8; `length` receives its byte count.
inline uint32_t decode_non_ascii(const uint8_t* p, size_t* length) {
  const uint32_t b = p[0];
  if (b < 0xE0) {
    *length = 2;
    return ((b & 0x1F) << 6) | (p[1] & 0x3Fu);
  }
  if (b < 0xF0) {
    *length = 3;
    return ((b & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
  }
  *length = 4;
  return ((b & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
}

// The output of a normalization compared with its input: stays a position in the input while the
// two agree, and becomes a copy of the agreed prefix plus the rest once they differ.
class ComparingOutput {
 public:
  ComparingOutput(Agent& agent, std::string_view input, size_t agreed)
      : input_(input), agreed_(agreed), out_(agent, 0) {}

  JsResult<void> emit(uint32_t c) {
    uint8_t bytes[4];
    const size_t n = wtf8::encode(c, bytes);
    if (!diverged_) {
      if (agreed_ + n <= input_.size() && std::string_view(reinterpret_cast<char*>(bytes), n) == input_.substr(agreed_, n)) {
        agreed_ += n;
        return zw::Ok();
      }
      auto r = diverge();
      if (!r) return r;
    }
    return out_.push(c);
  }
  JsResult<void> step() { return out_.step(); }
  JsResult<void> steps(uint64_t n) { return out_.steps(n); }
  // Hands out the input's own bytes [from, to), an ASCII run (in every form its own normal form),
  // counted as that many input code points.
  JsResult<void> keep_ascii(size_t from, size_t to) {
    if (from == to) return zw::Ok();
    if (auto r = out_.steps(to - from); !r) return r;
    return keep(from, to, to - from);
  }
  // Hands out the input's own bytes [from, to), `units` UTF-16 units (their steps already taken):
  // a piece that is its own normal form.
  JsResult<void> keep(size_t from, size_t to, uint64_t units) {
    if (!diverged_ && agreed_ == from) {
      agreed_ = to;
      return zw::Ok();
    }
    if (!diverged_) {
      auto r = diverge();
      if (!r) return r;
    }
    return out_.push_bytes(input_.substr(from, to - from), units);
  }

  // Hands out `bytes` (`units` UTF-16 units, their steps already taken) as the normal form of the
  // input's bytes [from, to): kept as the input's own when the two agree.
  JsResult<void> put(size_t from, size_t to, std::string_view bytes, uint64_t units) {
    if (bytes == input_.substr(from, to - from)) return keep(from, to, units);
    if (!diverged_) {
      auto r = diverge();
      if (!r) return r;
    }
    return out_.push_bytes(bytes, units);
  }

  // None when the output equals the input.
  JsResult<std::optional<Wtf8Buf>> finish() {
    if (!diverged_ && agreed_ == input_.size()) return std::optional<Wtf8Buf>();
    if (!diverged_) {
      auto r = diverge();
      if (!r) return zw::Err(r.error());
    }
    auto r = out_.finish();
    if (!r) return zw::Err(r.error());
    return std::optional<Wtf8Buf>(out_.take());
  }

 private:
  JsResult<void> diverge() {
    diverged_ = true;
    const std::string_view prefix = input_.substr(0, agreed_);
    return out_.push_bytes(prefix, wtf8::utf16_count(prefix));
  }
  std::string_view input_;
  size_t agreed_;
  bool diverged_ = false;
  string_common::CheckedText out_;
};

// Canonical composition over the decomposed stream: a starter that later code points may still
// compose with, and the code points waiting behind it with the class of the last one.
template <class Out>
class Composer {
 public:
  explicit Composer(Out& out) : out_(out) {}

  JsResult<void> push(uint32_t ch) {
    const uint8_t k = un::canonical_combining_class(ch);
    if (starter_ == kNoStarter) {
      if (k == 0) {
        starter_ = ch;
        return zw::Ok();
      }
      return out_.emit(ch);
    }
    if (waiting_.empty()) {
      if (auto composite = un::compose(starter_, ch)) {
        starter_ = *composite;
        return zw::Ok();
      }
      if (k == 0) {
        auto r = out_.emit(starter_);
        starter_ = ch;
        return r;
      }
      waiting_.push_back(ch);
      last_class_ = k;
      return zw::Ok();
    }
    // Blocked when the last waiting code point's class is not below this one's.
    if (last_class_ >= k) {
      if (k == 0) {
        auto r = flush();
        starter_ = ch;
        return r;
      }
      waiting_.push_back(ch);
      last_class_ = k;
      return zw::Ok();
    }
    if (auto composite = un::compose(starter_, ch)) {
      starter_ = *composite;
      return zw::Ok();
    }
    waiting_.push_back(ch);
    last_class_ = k;
    return zw::Ok();
  }

  // Hands out the starter, then the waiting code points.
  JsResult<void> flush() {
    if (starter_ != kNoStarter) {
      auto r = out_.emit(starter_);
      if (!r) return r;
      starter_ = kNoStarter;
    }
    for (uint32_t c : waiting_) {
      auto r = out_.emit(c);
      if (!r) return r;
    }
    waiting_.clear();
    last_class_ = 0;
    return zw::Ok();
  }

 private:
  Out& out_;
  // kNoStarter: none.
  static constexpr uint32_t kNoStarter = UINT32_MAX;
  uint32_t starter_ = kNoStarter;
  std::vector<uint32_t> waiting_;
  uint8_t last_class_ = 0;
};

}  // namespace

namespace {

// The quick check of UAX #15: whether `text` is surely in `form` already. Every code point must
// answer Yes for the form (for NFD and NFKD: no decomposition, Hangul syllables included; for NFC
// and NFKC: the generated quick-check value) and every run of non-starters must be in canonical
// order; a Maybe or No answers false and the full normalization decides. One pass without the
// decomposition iterator or the output comparison; polls every 4,096 steps. A lone surrogate is a
// starter without a decomposition that composes with nothing.
// `step` counts each code point looked at (and polls). Also asked of each non-ASCII piece of a
// text that failed it as a whole: a piece that passes is its own normal form.
template <class Step>
JsResult<bool> passes_quick_check(std::string_view text, Form form, Step step) {
  const bool compatibility = form == Form::NFKC || form == Form::NFKD;
  const bool composed = form == Form::NFC || form == Form::NFKC;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  uint8_t last_class = 0;
  for (size_t o = 0; o < text.size();) {
    if (auto r = step(); !r) return zw::Err(r.error());
    if (p[o] < 0x80) {
      last_class = 0;
      ++o;
      continue;
    }
    size_t l;
    const uint32_t c = decode_non_ascii(p + o, &l);
    o += l;
    if (composed) {
      if (un::composed_quick_check(c, compatibility) != un::QuickCheck::Yes) return false;
    } else {
      if (c >= 0xAC00 && c <= 0xD7A3) return false;
      if (un::canonical_fully_decomposed(c) || (compatibility && un::compatibility_fully_decomposed(c))) return false;
    }
    const uint8_t k = un::canonical_combining_class(c);
    if (k != 0 && k < last_class) return false;
    last_class = k;
  }
  return true;
}

}  // namespace

namespace {

// A short piece's code points with their combining classes, in a fixed buffer.
struct ShortPiece {
  static constexpr size_t kRoom = 64;
  uint32_t cps[kRoom];
  uint8_t classes[kRoom];
  size_t n = 0;

  bool add(uint32_t c) {
    if (n == kRoom) return false;
    cps[n] = c;
    classes[n] = un::canonical_combining_class(c);
    ++n;
    return true;
  }
  // Composition's output: never longer than its input, so it may share the room.
  JsResult<void> emit(uint32_t c) {
    cps[n++] = c;
    return zw::Ok();
  }
};

// The full (canonical or compatibility) decomposition of a piece in canonical order; false when
// it does not fit the buffer.
bool decompose_short_piece(std::string_view piece, bool compatibility, ShortPiece& f) {
  constexpr uint32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
  constexpr uint32_t kTCount = 28, kNCount = 21 * kTCount, kSCount = 19 * kNCount;
  const auto* p = reinterpret_cast<const uint8_t*>(piece.data());
  for (size_t o = 0; o < piece.size();) {
    uint32_t c = p[o];
    if (c < 0x80) {
      ++o;
      if (!f.add(c)) return false;
      continue;
    }
    size_t l;
    c = decode_non_ascii(p + o, &l);
    o += l;
    if (c >= kSBase && c < kSBase + kSCount) {
      const uint32_t s = c - kSBase;
      if (!f.add(kLBase + s / kNCount) || !f.add(kVBase + (s % kNCount) / kTCount)) return false;
      if (s % kTCount != 0 && !f.add(kTBase + s % kTCount)) return false;
      continue;
    }
    std::optional<std::span<const uint32_t>> d;
    if (compatibility) d = un::compatibility_fully_decomposed(c);
    if (!d) d = un::canonical_fully_decomposed(c);
    if (!d) {
      if (!f.add(c)) return false;
      continue;
    }
    for (uint32_t x : *d) {
      if (!f.add(x)) return false;
    }
  }
  // Canonical ordering: each non-starter moves back past the non-starters of a higher class
  // (stable, and never past a starter).
  for (size_t i = 1; i < f.n; ++i) {
    const uint8_t k = f.classes[i];
    if (k == 0) continue;
    const uint32_t c = f.cps[i];
    size_t j = i;
    for (; j > 0 && f.classes[j - 1] > k; --j) {
      f.cps[j] = f.cps[j - 1];
      f.classes[j] = f.classes[j - 1];
    }
    f.cps[j] = c;
    f.classes[j] = k;
  }
  return true;
}

// A piece of at most ShortPiece::kRoom code points once decomposed, normalized in a fixed buffer
// and handed out whole; false (nothing handed out) when it does not fit.
JsResult<bool> normalize_short_piece(ComparingOutput& out, std::string_view text, size_t from, size_t to, Form form) {
  const bool compatibility = form == Form::NFKC || form == Form::NFKD;
  ShortPiece f;
  if (!decompose_short_piece(text.substr(from, to - from), compatibility, f)) return false;
  if (auto r = out.steps(f.n); !r) return zw::Err(r.error());
  if (form == Form::NFC || form == Form::NFKC) {
    const size_t n = f.n;
    f.n = 0;
    Composer<ShortPiece> composer(f);
    // Writing into the buffer never fails.
    for (size_t i = 0; i < n; ++i) (void)composer.push(f.cps[i]);
    (void)composer.flush();
  }
  char bytes[ShortPiece::kRoom * 4];
  size_t length = 0;
  uint64_t units = 0;
  for (size_t i = 0; i < f.n; ++i) {
    length += wtf8::encode(f.cps[i], reinterpret_cast<uint8_t*>(bytes) + length);
    units += f.cps[i] >= 0x10000 ? 2 : 1;
  }
  if (auto r = out.put(from, to, std::string_view(bytes, length), units); !r) return zw::Err(r.error());
  return true;
}

// One piece of the text through the decomposition iterator (and composition for NFC and NFKC);
// the piece ends where the next one begins with a starter that nothing crosses.
JsResult<void> normalize_piece(ComparingOutput& out, std::string_view piece, Form form) {
  const bool compatibility = form == Form::NFKC || form == Form::NFKD;
  un::DecompositionIter it(piece, compatibility ? un::DecompositionKind::Compatibility : un::DecompositionKind::Canonical);
  if (form == Form::NFD || form == Form::NFKD) {
    while (std::optional<uint32_t> c = it.decompose_next()) {
      auto r = out.step();
      if (r) r = out.emit(*c);
      if (!r) return r;
    }
    return zw::Ok();
  }
  Composer<ComparingOutput> composer(out);
  while (std::optional<uint32_t> c = it.decompose_next()) {
    auto r = out.step();
    if (r) r = composer.push(*c);
    if (!r) return r;
  }
  return composer.flush();
}

}  // namespace

JsResult<std::optional<Wtf8Buf>> normalize_to_form(Agent& agent, std::string_view text, Form form) {
  // An all-ASCII text is in every form; otherwise the work starts at the last ASCII code point
  // before the first other one (a mark may compose with it).
  size_t first = 0;
  while (first < text.size() && static_cast<uint8_t>(text[first]) < 0x80) ++first;
  if (first == text.size()) return std::optional<Wtf8Buf>();
  const size_t start = first > 0 ? first - 1 : 0;
  // A text that passes the quick check is its own normal form: one pass without the iterator.
  uint64_t steps = 0;
  JsResult<bool> done = passes_quick_check(text.substr(start), form, [&agent, &steps]() -> JsResult<void> {
    if (__builtin_expect(++steps % 4096 == 0, 0)) return agent.poll_interrupt_now();
    return zw::Ok();
  });
  if (!done) return zw::Err(done.error());
  if (*done) return std::optional<Wtf8Buf>();
  // An ASCII code point is a starter that no earlier code point reorders past or composes with,
  // in every form: the text normalizes piece by piece, cut before each one. Runs of ASCII are
  // their own normal form; only a non-ASCII run, with the ASCII code point before it (a mark may
  // compose with it), goes through the iterator.
  const auto ascii = [&text](size_t i) { return static_cast<uint8_t>(text[i]) < 0x80; };
  ComparingOutput out(agent, text, start);
  const size_t n = text.size();
  for (size_t pos = start; pos < n;) {
    size_t run = pos;
    while (run < n && ascii(run)) ++run;
    const size_t piece = run == n || run == pos ? run : run - 1;
    if (auto r = out.keep_ascii(pos, piece); !r) return zw::Err(r.error());
    if (piece == n) break;
    size_t end = run;
    while (end < n && !ascii(end)) ++end;
    const std::string_view p = text.substr(piece, end - piece);
    JsResult<bool> kept = passes_quick_check(p, form, [&out] { return out.step(); });
    if (!kept) return zw::Err(kept.error());
    if (*kept) {
      if (auto r = out.keep(piece, end, wtf8::utf16_count(p)); !r) return zw::Err(r.error());
    } else {
      JsResult<bool> short_done = normalize_short_piece(out, text, piece, end, form);
      if (!short_done) return zw::Err(short_done.error());
      if (!*short_done) {
        if (auto r = normalize_piece(out, p, form); !r) return zw::Err(r.error());
      }
    }
    pos = end;
  }
  return out.finish();
}

JsResult<int> canonical_compare(Agent& agent, String a, String b) {
  Heap& heap = agent.heap();
  std::string_view x = string_common::peek(heap, a), y = string_common::peek(heap, b);
  Wtf8Buf nx, ny;
  // The NFD forms; a text already in NFD is compared as it is. (Nothing here collects: the views
  // stay valid.)
  auto dx = normalize_to_form(agent, x, Form::NFD);
  if (!dx) return zw::Err(dx.error());
  if (*dx) {
    nx = std::move(**dx);
    x = nx.bytes();
  }
  auto dy = normalize_to_form(agent, y, Form::NFD);
  if (!dy) return zw::Err(dy.error());
  if (*dy) {
    ny = std::move(**dy);
    y = ny.bytes();
  }
  // WTF-8 byte order is code point order.
  const int c = x.compare(y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace vemla::string_normalize

namespace vemla::string_prototype {

// String.prototype.normalize ( [ form ] ).
JsResult<Value> normalize(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                          GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_form(heap, string_common::arg(a, 0));
  // 1-2. O = ? RequireObjectCoercible(this value); S = ? ToString(O).
  auto s = string_common::this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  Scoped<String> kept_s(heap, *s);
  // 3-4. f = "NFC" when form is undefined, else ? ToString(form).
  string_normalize::Form form = string_normalize::Form::NFC;
  const Value f = kept_form.get(heap);
  if (!f.is_undefined()) {
    auto name = type_conversion::to_string(agent, f, gc);
    if (!name) return zw::Err(name.error());
    const std::string_view n = string_common::peek(heap, *name);
    // 5. If f is not one of "NFC", "NFD", "NFKC" or "NFKD", throw a RangeError.
    if (n == "NFC") form = string_normalize::Form::NFC;
    else if (n == "NFD") form = string_normalize::Form::NFD;
    else if (n == "NFKC") form = string_normalize::Form::NFKC;
    else if (n == "NFKD") form = string_normalize::Form::NFKD;
    else return zw::Err(string_common::range_error(agent, "The normalization form should be one of NFC, NFD, NFKC, NFKD."));
  }
  // 6-7. The normalized text, or the receiver when it is already in the form.
  const String str = kept_s.get(heap);
  auto r = string_normalize::normalize_to_form(agent, string_common::peek(heap, str), form);
  if (!r) return zw::Err(r.error());
  if (!*r) return str.value();
  return string_common::make_string(heap, std::move(**r)).value();
}

}  // namespace vemla::string_prototype
