// String.prototype.normalize (ECMAScript 22.1.3.15) and the normalization driver. One pass over
// the text runs the quick check; a code point that fails it makes the normalizer work over the
// smallest piece around it that ends at stable starters on both sides, and the text between such
// pieces is copied as it is. An already normalized text costs the one pass and no allocation.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_normalize.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vemla-safe/unicode-normalization/normalization.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::string_normalize {

namespace {

namespace un = unicode_normalization;

constexpr uint32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr uint32_t kTCount = 28, kNCount = 21 * kTCount, kSCount = 19 * kNCount;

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

// The offset of the first byte of 0x80 or above in [i, n), or n: eight bytes at a time.
inline size_t skip_ascii(const uint8_t* p, size_t i, size_t n) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (const uint64_t high = w & kHigh; high != 0) {
      if constexpr (std::endian::native == std::endian::little) return i + (std::countr_zero(high) >> 3);
      else return i + (std::countl_zero(high) >> 3);
    }
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// The UTF-16 length of a code point encoded in `bytes` bytes.
inline uint64_t units_of_length(size_t bytes) { return bytes == 4 ? 2 : 1; }

// The normalized text as it is made: WTF-8 bytes with their UTF-16 length, the length cap asked
// every 64 KiB. Normalization never puts a lead surrogate before a trail one (both are starters
// that nothing removes or moves), so code points are appended as they are.
class Output {
 public:
  explicit Output(Agent& agent) : agent_(agent) {}

  // copy() and put() run once or more for each piece: inline wherever they are called.
  __attribute__((always_inline)) void copy(const uint8_t* bytes, size_t n, uint64_t units) {
    make_room(n);
    char* o = buf_.data() + len_;
    // The short runs between pieces are the common case: no call for them.
    if (n >= 8 && n <= 16) {
      std::memcpy(o, bytes, 8);
      std::memcpy(o + n - 8, bytes + n - 8, 8);
    } else if (n < 8) {
      for (size_t i = 0; i < n; ++i) o[i] = static_cast<char>(bytes[i]);
    } else {
      std::memcpy(o, bytes, n);
    }
    len_ += n;
    units_ += units;
  }
  // Makes room for `n` more bytes, so that many bytes of code points go in with put().
  void make_room(size_t n) {
    if (__builtin_expect(len_ + n > buf_.size(), 0)) grow(n);
  }
  // Appends a code point into room already made.
  __attribute__((always_inline)) void put(uint32_t c) {
    auto* o = reinterpret_cast<uint8_t*>(buf_.data()) + len_;
    if (c < 0x80) {
      o[0] = static_cast<uint8_t>(c);
      len_ += 1;
    } else if (c < 0x800) {
      o[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
      o[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      len_ += 2;
    } else if (c < 0x10000) {
      o[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
      o[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      o[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      len_ += 3;
    } else {
      o[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
      o[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
      o[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      o[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      len_ += 4;
      ++units_;
    }
    ++units_;
  }
  void emit(uint32_t c) {
    make_room(4);
    put(c);
  }
  // The length cap, asked once the text has grown by 64 KiB since it was last asked.
  JsResult<void> check_now_and_then() {
    if (__builtin_expect(len_ < next_check_, 1)) return zw::Ok();
    next_check_ = len_ + kCheckInterval;
    return agent_.check_string_size(units_, len_);
  }
  // Room for about `n` bytes in all, made before the first byte goes in: most texts then need no
  // growth.
  void expect(size_t n) {
    if (buf_.empty()) buf_.resize(n);
  }
  bool equals(std::string_view text) const {
    return len_ == text.size() && std::memcmp(buf_.data(), text.data(), len_) == 0;
  }
  // The final length test; the text is then ready.
  JsResult<Wtf8Buf> finish() {
    if (auto r = agent_.check_string_size(units_, len_); !r) return zw::Err(r.error());
    Wtf8Buf text = Wtf8Buf::with_capacity(len_);
    text.push_wtf8(std::string_view(buf_.data(), len_));
    return text;
  }

 private:
  __attribute__((noinline)) void grow(size_t n) { buf_.resize(std::max(buf_.size() * 2, len_ + n + 64)); }
  static constexpr size_t kCheckInterval = 64 * 1024;
  Agent& agent_;
  std::string buf_;
  size_t len_ = 0;
  uint64_t units_ = 0;
  size_t next_check_ = kCheckInterval;
};

// A code point of the decomposed stream with its combining class.
struct Mark {
  uint32_t cp;
  uint8_t ccc;
};

// The code points waiting in a normalizer: in place while few, on the heap past that.
class MarkBuffer {
 public:
  MarkBuffer() = default;
  MarkBuffer(const MarkBuffer&) = delete;
  MarkBuffer& operator=(const MarkBuffer&) = delete;

  void push_back(Mark m) {
    if (__builtin_expect(size_ == capacity_, 0)) grow();
    data_[size_++] = m;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  void truncate(size_t n) { size_ = n; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Mark& operator[](size_t i) { return data_[i]; }
  Mark* begin() { return data_; }
  Mark* end() { return data_ + size_; }

 private:
  __attribute__((noinline)) void grow() {
    std::vector<Mark> bigger(capacity_ * 2);
    std::copy(data_, data_ + size_, bigger.begin());
    spill_.swap(bigger);
    data_ = spill_.data();
    capacity_ = spill_.size();
  }
  static constexpr size_t kInPlace = 32;
  Mark in_place_[kInPlace];
  std::vector<Mark> spill_;
  Mark* data_ = in_place_;
  size_t size_ = 0;
  size_t capacity_ = kInPlace;
};

// A normalization form's normalizer over one text. The quick check answers for each code point:
// one that passes stays as it is given canonical order (for NFD and NFKD: no decomposition, no
// Hangul syllable; for NFC and NFKC: the generated quick-check value Yes), and one that passes
// with combining class 0 is a stable starter, across which nothing reorders or composes. A lone
// surrogate is such a starter: class 0, no decomposition, and it composes with nothing.
template <Form kForm>
class Normalizer {
  static constexpr bool kCompose = kForm == Form::NFC || kForm == Form::NFKC;
  static constexpr bool kCompatibility = kForm == Form::NFKC || kForm == Form::NFKD;

 public:
  explicit Normalizer(Agent& agent) : agent_(agent), out_(agent), pairs_(un::CompositionTable::get()), maps_(un::DecompositionMaps::get()),
        props_(un::NormalizationProperties::get()) {}

  JsResult<std::optional<Wtf8Buf>> run(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    // [0, copied) is handed to the output; `boundary` is the last stable starter seen, where
    // the next piece to normalize would begin; `units` counts the UTF-16 units before i.
    size_t copied = 0, boundary = 0;
    uint64_t copied_units = 0, boundary_units = 0, units = 0;
    bool changed = false;
    uint8_t last_class = 0;
    // Decomposition makes most texts a little longer, composition a little shorter.
    const size_t expected = kCompose ? n + 64 : n + n / 2 + 64;
    for (size_t i = 0; i < n;) {
      if (auto r = poll(i); !r) return zw::Err(r.error());
      if (p[i] < 0x80) {
        const size_t j = skip_ascii(p, i + 1, std::min(n, next_poll_));
        units += j - i;
        boundary = j - 1;
        boundary_units = units - 1;
        last_class = 0;
        i = j;
        continue;
      }
      size_t l;
      const uint32_t c = decode_non_ascii(p + i, &l);
      const uint16_t props = props_.of(c);
      const uint8_t k = props & 0xFF;
      if (__builtin_expect(passes(c, props >> 8) && (k == 0 || k >= last_class), 1)) {
        if (k == 0) {
          boundary = i;
          boundary_units = units;
        }
        last_class = k;
        i += l;
        units += units_of_length(l);
        continue;
      }
      out_.expect(expected);
      // The piece runs from the last stable starter to the next one (or the end).
      size_t end = i + l;
      uint64_t end_units = units + units_of_length(l);
      for (bool found = false; !found && end < n && p[end] >= 0x80;) {
        // Polls between stretches of at most 4,096 bytes.
        if (auto r = poll(end); !r) return zw::Err(r.error());
        for (const size_t limit = std::min(n, next_poll_); end < limit && p[end] >= 0x80;) {
          size_t m;
          const uint32_t d = decode_non_ascii(p + end, &m);
          const uint16_t props = props_.of(d);
          if ((props & 0xFF) == 0 && passes(d, props >> 8)) {
            found = true;
            break;
          }
          end += m;
          end_units += units_of_length(m);
        }
      }
      if constexpr (kCompose) {
        // A starter and one mark, neither with a decomposition (the common piece of decomposed
        // text): the pair composes or stays.
        if (end == i + l && k != 0 && !(props >> 8 & kDecomposes)) {
          if (const std::optional<uint32_t> composite = compose_plain_pair(p, boundary, i, c)) {
            out_.copy(p + copied, boundary - copied, boundary_units - copied_units);
            out_.emit(*composite);
            if (auto r = out_.check_now_and_then(); !r) return zw::Err(r.error());
            changed = true;
            copied = boundary = end;
            copied_units = boundary_units = units = end_units;
            last_class = 0;
            i = end;
            continue;
          }
        }
      }
      if constexpr (!kCompose) {
        // A code point between two starters whose decomposition is in canonical order (the common
        // piece of composed text): its decomposition goes out as it is.
        if (end == i + l && last_class == 0 && decompose_alone(p, copied, i, c, props >> 8, units - copied_units)) {
          if (auto r = out_.check_now_and_then(); !r) return zw::Err(r.error());
          changed = true;
          copied = boundary = end;
          copied_units = boundary_units = units = end_units;
          i = end;
          continue;
        }
      }
      out_.copy(p + copied, boundary - copied, boundary_units - copied_units);
      if (auto r = normalize_piece(p, boundary, end); !r) return zw::Err(r.error());
      changed = true;
      copied = boundary = end;
      copied_units = boundary_units = units = end_units;
      last_class = 0;
      i = end;
    }
    if (!changed) return std::optional<Wtf8Buf>();
    out_.copy(p + copied, n - copied, units - copied_units);
    if (out_.equals(text)) return std::optional<Wtf8Buf>();
    auto r = out_.finish();
    if (!r) return zw::Err(r.error());
    return std::optional<Wtf8Buf>(std::move(*r));
  }

 private:
  static bool passes(uint32_t c, uint8_t flags) {
    if constexpr (kCompose) {
      return ((kCompatibility ? flags >> 2 : flags) & 3) == 0;
    } else {
      if (c - kSBase < kSCount) return false;
      return (flags & kDecomposes) == 0;
    }
  }

  // The flags of a code point that decomposes in this form.
  static constexpr uint8_t kDecomposes =
      kCompatibility ? un::kHasCanonicalDecomposition | un::kHasCompatibilityDecomposition
                     : un::kHasCanonicalDecomposition;

  // The composite of the starter at `boundary`, right before the mark `c` at `at`, when the
  // starter has no decomposition and the two form one; else none, and the piece takes the full
  // path.
  std::optional<uint32_t> compose_plain_pair(const uint8_t* p, size_t boundary, size_t at, uint32_t c) const {
    uint32_t s = p[boundary];
    size_t l = 1;
    if (s >= 0x80) s = decode_non_ascii(p + boundary, &l);
    if (boundary + l != at || (props_.of(s) >> 8 & kDecomposes)) return std::nullopt;
    return pairs_.compose(s, c);
  }

  // Hands out the input's [copied, at) and then the decomposition of `c`, the code point at `at`,
  // when that decomposition is in canonical order; else false, and nothing is handed out.
  bool decompose_alone(const uint8_t* p, size_t copied, size_t at, uint32_t c, uint8_t flags, uint64_t units) {
    if (c - kSBase < kSCount) {
      const uint32_t s = c - kSBase;
      out_.copy(p + copied, at - copied, units);
      out_.make_room(9);
      out_.put(kLBase + s / kNCount);
      out_.put(kVBase + (s % kNCount) / kTCount);
      if (s % kTCount != 0) out_.put(kTBase + s % kTCount);
      return true;
    }
    const std::span<const uint32_t> d = maps_.full_decomposition(c, flags, kCompatibility);
    if (d.empty()) return false;
    uint8_t last = 0;
    for (uint32_t x : d) {
      const uint8_t k = props_.of(x) & 0xFF;
      if (k != 0 && k < last) return false;
      last = k;
    }
    out_.copy(p + copied, at - copied, units);
    out_.make_room(d.size() * 4);
    for (uint32_t x : d) out_.put(x);
    return true;
  }

  // Polls the agent once every 4,096 bytes (so at most every 4,096 code points) of input.
  JsResult<void> poll(size_t offset) {
    if (__builtin_expect(offset < next_poll_, 1)) return zw::Ok();
    return poll_now(offset);
  }
  __attribute__((noinline)) JsResult<void> poll_now(size_t offset) {
    next_poll_ = offset + 4096;
    return agent_.poll_interrupt_now();
  }

  // The piece [from, to): its full decomposition in canonical order, composed for NFC and NFKC,
  // goes to the output.
  JsResult<void> normalize_piece(const uint8_t* p, size_t from, size_t to) {
    for (size_t o = from; o < to;) {
      if (auto r = poll(o); !r) return r;
      if (auto r = out_.check_now_and_then(); !r) return r;
      if (p[o] < 0x80) {
        take(p[o], 0);
        ++o;
        continue;
      }
      size_t l;
      const uint32_t c = decode_non_ascii(p + o, &l);
      o += l;
      if (c - kSBase < kSCount) {
        const uint32_t s = c - kSBase;
        take(kLBase + s / kNCount, 0);
        take(kVBase + (s % kNCount) / kTCount, 0);
        if (s % kTCount != 0) take(kTBase + s % kTCount, 0);
        continue;
      }
      const uint16_t props = props_.of(c);
      const uint8_t flags = props >> 8;
      if (!(flags & (un::kHasCanonicalDecomposition | un::kHasCompatibilityDecomposition))) {
        take(c, props & 0xFF);
        continue;
      }
      const std::span<const uint32_t> d = maps_.full_decomposition(c, flags, kCompatibility);
      if (d.empty()) {
        take(c, props & 0xFF);
        continue;
      }
      for (uint32_t x : d) take(x, props_.of(x) & 0xFF);
    }
    flush();
    return out_.check_now_and_then();
  }

  // Takes one code point of the decomposed stream. NFD and NFKD: non-starters wait for the next
  // starter, then go out in canonical order. NFC and NFKC: `pending_` holds the last starter (when
  // `has_starter_`) and the non-starters after it; the next starter composes them first.
  __attribute__((always_inline)) void take(uint32_t c, uint8_t k) {
    if (k != 0) {
      pending_.push_back({c, k});
      return;
    }
    if constexpr (kCompose) {
      if (!pending_.empty()) {
        if (has_starter_ && pending_.size() == 1) {
          if (auto composite = pairs_.compose(pending_[0].cp, c)) {
            pending_[0].cp = *composite;
            return;
          }
        } else {
          compose_pending();
          // A starter composes only with the starter right before it.
          if (has_starter_ && pending_.size() == 1) {
            if (auto composite = pairs_.compose(pending_[0].cp, c)) {
              pending_[0].cp = *composite;
              return;
            }
          }
        }
        emit_pending();
      }
      pending_.push_back({c, 0});
      has_starter_ = true;
    } else {
      if (!pending_.empty()) flush();
      out_.emit(c);
    }
  }

  // Hands out what waits.
  __attribute__((always_inline)) void flush() {
    if constexpr (kCompose) compose_pending();
    else sort_marks(0);
    emit_pending();
    has_starter_ = false;
  }

  __attribute__((always_inline)) void emit_pending() {
    out_.make_room(pending_.size() * 4);
    for (const Mark& m : pending_) out_.put(m.cp);
    pending_.clear();
  }

  // Sorts pending_[from..] stably by combining class.
  void sort_marks(size_t from) {
    const size_t n = pending_.size();
    if (n - from < 2) return;
    if (n - from > 32) {
      std::stable_sort(pending_.begin() + from, pending_.end(),
                       [](const Mark& a, const Mark& b) { return a.ccc < b.ccc; });
      return;
    }
    for (size_t i = from + 1; i < n; ++i) {
      const Mark x = pending_[i];
      size_t j = i;
      for (; j > from && pending_[j - 1].ccc > x.ccc; --j) pending_[j] = pending_[j - 1];
      pending_[j] = x;
    }
  }

  // Canonical composition of pending_: the starter (when there is one) takes each following
  // non-starter that nothing blocks (a non-starter before it of the same or a higher class)
  // and that forms a primary composite with it; the rest stay in order.
  void compose_pending() {
    if (!has_starter_) {
      sort_marks(0);
      return;
    }
    const size_t n = pending_.size();
    if (n == 2) {
      // A starter and one mark, the common case.
      if (auto composite = pairs_.compose(pending_[0].cp, pending_[1].cp)) {
        pending_[0].cp = *composite;
        pending_.pop_back();
      }
      return;
    }
    if (n < 2) return;
    sort_marks(1);
    uint32_t starter = pending_[0].cp;
    size_t w = 1;
    uint8_t last_class = 0;
    for (size_t i = 1; i < n; ++i) {
      const Mark m = pending_[i];
      if (w == 1 || last_class < m.ccc) {
        if (auto composite = pairs_.compose(starter, m.cp)) {
          starter = *composite;
          continue;
        }
      }
      last_class = m.ccc;
      pending_[w++] = m;
    }
    pending_[0].cp = starter;
    pending_.truncate(w);
  }

  Agent& agent_;
  Output out_;
  const un::CompositionTable& pairs_;
  const un::DecompositionMaps& maps_;
  const un::NormalizationProperties& props_;
  MarkBuffer pending_;
  bool has_starter_ = false;
  size_t next_poll_ = 4096;
};

}  // namespace

JsResult<std::optional<Wtf8Buf>> normalize_to_form(Agent& agent, std::string_view text, Form form) {
  switch (form) {
    case Form::NFC: return Normalizer<Form::NFC>(agent).run(text);
    case Form::NFD: return Normalizer<Form::NFD>(agent).run(text);
    case Form::NFKC: return Normalizer<Form::NFKC>(agent).run(text);
    case Form::NFKD: return Normalizer<Form::NFKD>(agent).run(text);
  }
  return std::optional<Wtf8Buf>();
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
