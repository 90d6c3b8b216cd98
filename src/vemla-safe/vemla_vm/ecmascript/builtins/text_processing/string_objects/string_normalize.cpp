// String.prototype.normalize (ECMAScript 22.1.3.15) and the normalization driver: the
// decomposition iterator of the normalization module feeds the canonical composition (NFC,
// NFKC), and the output is compared with the input as it is made, so an already normalized text
// costs one pass and no allocation.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_normalize.h"

#include <vector>

#include "vemla-safe/unicode-normalization/normalization.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::string_normalize {

namespace {

namespace un = unicode_normalization;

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
class Composer {
 public:
  explicit Composer(ComparingOutput& out) : out_(out) {}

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
  ComparingOutput& out_;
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
    const uint32_t c = wtf8::decode(p + o, &l);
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
  Composer composer(out);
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
    auto r = *kept ? out.keep(piece, end, wtf8::utf16_count(p)) : normalize_piece(out, p, form);
    if (!r) return zw::Err(r.error());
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
