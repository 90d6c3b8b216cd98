// RegExpInitialize, RegExpCreate, RegExpBuiltinExec, RegExpExec and AdvanceStringIndex
// (ECMAScript 22.2.3, 22.2.7).
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_exec.h"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/wtf8/wtf8.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/own_properties.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::regexp {

namespace ops = operations_on_objects;

JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

namespace {

JsError syntax_error(Agent& agent, std::string text) { return agent.throw_exception(ErrorKind::SyntaxError, std::move(text)); }

PropertyKey key(Heap& heap, std::string_view name) { return PropertyKey::from_static_str(heap, name); }

bool fits_last_index(Value v) {
  return v.tag() == ValueTag::Integer && v.integer_value() >= 0 && v.integer_value() < int64_t{kLastIndexElsewhere};
}

// The flag letters of a byte in the order the parser reads them.
std::string flag_letters(uint8_t b) {
  std::string s;
  if (b & kHasIndices) s += 'd';
  if (b & kGlobal) s += 'g';
  if (b & kIgnoreCase) s += 'i';
  if (b & kMultiline) s += 'm';
  if (b & kDotAll) s += 's';
  if (b & kUnicode) s += 'u';
  if (b & kUnicodeSets) s += 'v';
  if (b & kSticky) s += 'y';
  return s;
}

// The flag byte of a flags text: unknown and repeated letters, and u with v, are refused.
std::optional<uint8_t> parse_flags(std::string_view letters) {
  uint8_t b = 0;
  for (char c : letters) {
    bool ok = true;
    const uint8_t bit = kallix::Flags::byte_of_letters(std::string_view(&c, 1), &ok);
    if (!ok || (b & bit)) return std::nullopt;
    b |= bit;
  }
  if ((b & kUnicode) && (b & kUnicodeSets)) return std::nullopt;
  return b;
}

}  // namespace

RegExp reg_exp_alloc(Heap& heap) {
  RegExpRecord r;
  r.source = String::empty().value();
  r.matcher_state = RegExpMatcherState::Failed;
  r.last_index = 0;
  return records::create_reg_exp(heap, std::move(r));
}

JsResult<RegExp> reg_exp_initialize(Agent& agent, RegExp r, Value pattern, Value flags,
                                    std::optional<uint8_t> flag_byte, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_r(heap, to_value(r));
  Scoped<> kept_flags(heap, flags);
  // 1. P: undefined is the empty string, anything else ToString.
  String p;
  if (!pattern.is_undefined()) {
    auto s = type_conversion::to_string(agent, pattern, gc);
    if (!s) return zw::Err(s.error());
    p = *s;
  }
  Scoped<String> kept_p(heap, p);
  // 2. F: a flag byte's letters, undefined is the empty string, anything else ToString.
  std::string letters;
  if (flag_byte) {
    letters = flag_letters(*flag_byte);
  } else if (!kept_flags.get(heap).is_undefined()) {
    auto f = type_conversion::to_string(agent, kept_flags.get(heap), gc);
    if (!f) return zw::Err(f.error());
    letters = f->to_string_lossy(heap);
  }
  r = *try_from(kept_r.get(heap));
  p = kept_p.get(heap);
  const std::string pattern_bytes(bytes_of(heap, p));
  // 3. The flags, read before the nesting guard (the guard counts "[" only with v).
  const std::optional<uint8_t> bits = parse_flags(letters);
  if (!bits) return zw::Err(syntax_error(agent, "Invalid regular expression flags '" + letters + "'"));
  // 4. Headroom: 256 bytes per pattern byte must be available before compiling.
  const uint64_t length = pattern_bytes.size();
  auto room = agent.check_heap_limit(length >= (uint64_t{1} << 56) ? UINT64_MAX : 256 * length);
  if (!room) return zw::Err(room.error());
  // 5. The nesting guard.
  if (kallix::pattern_nesting_depth(pattern_bytes, (*bits & kUnicodeSets) != 0) > kallix::kMaxNestingDepth) {
    return zw::Err(syntax_error(agent, "regular expression is nested too deeply"));
  }
  // 6. Validate and compile.
  auto compiled = kallix::Regex::from_code_points(pattern_bytes, *bits);
  if (!compiled) return zw::Err(syntax_error(agent, compiled.error().message));
  // 7. Store source, flags, program and charge.
  RegExpRecord& rec = record_mut(heap, r);
  rec.source = p.value();
  rec.flags = *bits;
  rec.charge = compiled->byte_size();
  heap.charge(rec.charge);
  store_matcher(heap, r, std::make_shared<const kallix::Regex>(std::move(*compiled)));
  // 8. Set(R, "lastIndex", 0, true).
  auto set = write_last_index(agent, Object::from_value(to_value(r)), Value::integer(0), gc);
  if (!set) return zw::Err(set.error());
  return *try_from(kept_r.get(heap));
}

JsResult<RegExp> reg_exp_create(Agent& agent, Value pattern, Value flags, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_pattern(heap, pattern);
  Scoped<> kept_flags(heap, flags);
  RegExp r = reg_exp_alloc(heap);
  return reg_exp_initialize(agent, r, kept_pattern.get(heap), kept_flags.get(heap), std::nullopt, gc);
}

JsResult<uint64_t> read_last_index(Agent& agent, Object r, GcScope& gc) {
  Heap& heap = agent.heap();
  if (r.kind() == ValueTag::RegExp) {
    const RegExpRecord& rec = record(heap, RegExp::from_id(r.id()));
    if (rec.backing == 0) return rec.last_index == kLastIndexElsewhere ? 0 : uint64_t{rec.last_index};
  }
  auto v = ops::get(agent, r, key(heap, "lastIndex"), gc);
  if (!v) return zw::Err(v.error());
  if (v->tag() == ValueTag::Integer) return v->integer_value() < 0 ? 0 : static_cast<uint64_t>(v->integer_value());
  auto n = type_conversion::to_length(agent, *v, gc);
  if (!n) return zw::Err(n.error());
  return static_cast<uint64_t>(*n);
}

JsResult<void> write_last_index(Agent& agent, Object r, Value n, GcScope& gc) {
  Heap& heap = agent.heap();
  if (r.kind() == ValueTag::RegExp && fits_last_index(n)) {
    RegExpRecord& rec = record_mut(heap, RegExp::from_id(r.id()));
    if (rec.backing == 0) {
      rec.last_index = static_cast<uint32_t>(n.integer_value());
      return zw::Ok();
    }
  }
  return ops::set(agent, r, key(heap, "lastIndex"), n, true, gc);
}

namespace {

uint64_t max_backtrack_entries(Agent& agent) {
  constexpr uint64_t kMost = 4194304, kLeast = 4096;
  if (!agent.heap_limit) return kMost;
  const uint64_t used = agent.heap_size();
  const uint64_t room = *agent.heap_limit > used ? (*agent.heap_limit - used) / 80 : 0;
  return std::clamp(room, kLeast, kMost);
}

bool is_ascii(const Heap& heap, String s) {
  if (s.is_small()) return s.small().is_ascii();
  return s.utf16_len(heap) == s.len(heap);
}

// The UTF-16 units of WTF-8 text, written over `out` (its room is kept from subject to subject).
// The text is the heap's own, well formed: ASCII goes sixteen bytes at a time (to the first other
// byte among them) and sequences of two and three bytes (a lone surrogate among them) are
// decoded in place.
// The units of the code point of three or four bytes (or two at the very end) at offset o of
// p[0, n), written at u and moved past; its byte length.
inline size_t decode_one(const uint8_t* p, size_t o, size_t n, uint16_t*& u) {
  const uint8_t b = p[o];
  if (b >= 0xE0 && b < 0xF0 && o + 3 <= n) {
    *u++ = static_cast<uint16_t>(((b & 0x0F) << 12) | ((p[o + 1] & 0x3F) << 6) | (p[o + 2] & 0x3F));
    return 3;
  }
  size_t l;
  const CodePoint c = wtf8::decode(p + o, &l);
  if (c >= 0x10000) {
    *u++ = static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
    *u++ = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
  } else {
    *u++ = static_cast<uint16_t>(c);
  }
  return l;
}

void decode_to_utf16(std::string_view bytes, std::vector<uint16_t>& out) {
  // A code point of n bytes is at most n units.
  out.resize(bytes.size());
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  uint16_t* u = out.data();
  const size_t n = bytes.size();
  size_t o = 0;
  while (o < n) {
#if defined(__SSE2__)
    if (o + 16 <= n) {
      // Sixteen bytes widened at once; the units up to the first non-ASCII byte are kept. The
      // stores stay inside the output: no more units than bytes have been written before o.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + o));
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(u), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(u + 8), _mm_unpackhi_epi8(v, zero));
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      if (high == 0) {
        u += 16;
        o += 16;
        continue;
      }
      const unsigned ascii = static_cast<unsigned>(__builtin_ctz(high));
      u += ascii;
      o += ascii;
      // Then the run of code points that are not ASCII (a Greek or Cyrillic word).
      do {
        const uint8_t b = p[o];
        if (b >= 0xC0 && b < 0xE0 && o + 2 <= n) {
          *u++ = static_cast<uint16_t>(((b & 0x1F) << 6) | (p[o + 1] & 0x3F));
          o += 2;
        } else {
          o += decode_one(p, o, n, u);
        }
      } while (o < n && p[o] >= 0x80);
      continue;
    }
#endif
    const uint8_t b = p[o];
    if (b < 0x80) {
      *u++ = b;
      o += 1;
    } else if (b >= 0xC0 && b < 0xE0 && o + 2 <= n) {
      *u++ = static_cast<uint16_t>(((b & 0x1F) << 6) | (p[o + 1] & 0x3F));
      o += 2;
    } else {
      o += decode_one(p, o, n, u);
    }
  }
  out.resize(static_cast<size_t>(u - out.data()));
}

// The RegExp that last decoded a subject to UTF-16, remembered for the fresh RegExps that each
// evaluation of a literal makes: one that meets the same subject copies those units instead of
// decoding again. Only a guess: the record named must still cache that very subject (no
// collection since, the same heap) before its units are used.
struct LastDecoder {
  const Heap* heap = nullptr;
  uint64_t gc_count = 0;
  Value subject;
  uint32_t regexp_id = 0;
};
LastDecoder& last_decoder() {
  thread_local LastDecoder memo;
  return memo;
}

// Fills R's UTF-16 cache with the units of `subject`: copied from the RegExp that last decoded
// it when that one still holds them, else decoded. The growth of the cache is charged.
void fill_utf16_cache(Heap& heap, RegExp r, Value subject) {
  LastDecoder& memo = last_decoder();
  const auto& records = heap.kinds().reg_exps;
  const RegExpRecord* donor = nullptr;
  if (memo.heap == &heap && memo.gc_count == heap.gc_count() && memo.subject == subject && memo.regexp_id != r.id() &&
      memo.regexp_id != 0 && memo.regexp_id <= records.size()) {
    const RegExpRecord& d = records[memo.regexp_id - 1];
    if (d.utf16_source == subject && !d.utf16_units.empty()) donor = &d;
  }
  RegExpRecord& rec = record_mut(heap, r);
  const size_t before = rec.utf16_units.capacity();
  if (donor) {
    rec.utf16_units.assign(donor->utf16_units.begin(), donor->utf16_units.end());
  } else {
    decode_to_utf16(heap.string_bytes(subject), rec.utf16_units);
    memo = LastDecoder{&heap, heap.gc_count(), subject, r.id()};
  }
  rec.utf16_source = subject;
  const size_t after = rec.utf16_units.capacity();
  if (after > before) heap.charge(2 * (after - before));
}

}  // namespace

namespace {

// One budgeted run of R's compiled program `regex`.
RunOutcome run_program(Agent& agent, RegExp r, const kallix::Regex& regex, String s, uint64_t start, bool sticky,
                       std::vector<uint32_t>& slots) {
  Heap& heap = agent.heap();
  kallix::ExecBudget budget = kallix::ExecBudget::script_default(max_backtrack_entries(agent));
  budget.poll = [&agent]() { return !agent.poll_interrupt_now(); };
  kallix::ExecResult result;
  const Value subject = s.value();
  if (is_ascii(heap, s)) {
    const std::string_view bytes = heap.string_bytes(subject);
    result = regex.exec_ascii_to(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), start, sticky, budget,
                                 slots);
  } else {
    const RegExpRecord& rec = record(heap, r);
    if (!(rec.utf16_source == subject) || rec.utf16_units.empty()) fill_utf16_cache(heap, r, subject);
    const RegExpRecord& cached = record(heap, r);
    const std::vector<uint16_t>& units = cached.utf16_units;
    // A u or v pattern never starts inside a surrogate pair.
    if ((cached.flags & (kUnicode | kUnicodeSets)) && start > 0 && start < units.size() &&
        (units[start] & 0xFC00) == 0xDC00 && (units[start - 1] & 0xFC00) == 0xD800) {
      --start;
    }
    result = regex.exec_utf16_to(units.data(), units.size(), start, sticky, budget, slots);
  }
  if (result.stopped()) return RunOutcome::Stopped;
  return result.matched() ? RunOutcome::Matched : RunOutcome::NotMatched;
}

}  // namespace

JsResult<RunOutcome> run_matcher(Agent& agent, RegExp r, String s, uint64_t start, bool sticky,
                                 std::vector<uint32_t>& slots) {
  const kallix::Regex* regex = program(agent.heap(), r);
  if (!regex) return zw::Err(syntax_error(agent, record(agent.heap(), r).failure));
  return run_program(agent, r, *regex, s, start, sticky, slots);
}

SubjectRuns::SubjectRuns(Agent& agent, RegExp r, String s, const kallix::Regex& regex)
    : agent_(&agent), r_(r), s_(s), runner_(regex), ascii_(is_ascii(agent.heap(), s)) {
  Heap& heap = agent.heap();
  // A heap string's bytes past the size a record keeps inline sit in a buffer of their own.
  constexpr size_t kMovableBytes = 64;
  if (ascii_ && !s.is_small()) {
    const Value subject = s.value();
    const std::string_view bytes = heap.string_bytes(subject);
    if (bytes.size() > kMovableBytes) {
      stable_bytes_ = reinterpret_cast<const uint8_t*>(bytes.data());
      unit_count_ = bytes.size();
    }
  }
  if (!ascii_) {
    const RegExpRecord& rec = record(heap, r);
    if (!(rec.utf16_source == s.value()) || rec.utf16_units.empty()) fill_utf16_cache(heap, r, s.value());
    const RegExpRecord& cached = record(heap, r);
    unicode_ = (cached.flags & (kUnicode | kUnicodeSets)) != 0;
    units_ = cached.utf16_units.data();
    unit_count_ = cached.utf16_units.size();
  }
  budget_ = kallix::ExecBudget::script_default();
  Agent* a = agent_;
  budget_.poll = [a]() { return !a->poll_interrupt_now(); };
}

JsResult<SubjectRuns> SubjectRuns::prepare(Agent& agent, RegExp r, String s) {
  const kallix::Regex* regex = program(agent.heap(), r);
  if (!regex) return zw::Err(syntax_error(agent, record(agent.heap(), r).failure));
  return SubjectRuns(agent, r, s, *regex);
}

template <class Ascii, class Utf16>
kallix::ExecResult SubjectRuns::on_text(uint64_t start, Ascii ascii, Utf16 utf16) {
  // The backtrack room follows the heap's headroom, which the loop's strings use up.
  budget_.max_backtrack_entries = max_backtrack_entries(*agent_);
  if (stable_bytes_) return ascii(stable_bytes_, unit_count_, start);
  if (ascii_) {
    const Value subject = s_.value();
    const std::string_view bytes = agent_->heap().string_bytes(subject);
    return ascii(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), start);
  }
  // A u or v pattern never starts inside a surrogate pair.
  if (unicode_ && start > 0 && start < unit_count_ && (units_[start] & 0xFC00) == 0xDC00 &&
      (units_[start - 1] & 0xFC00) == 0xD800) {
    --start;
  }
  return utf16(units_, unit_count_, start);
}

namespace {

RunOutcome outcome(const kallix::ExecResult& result) {
  if (result.stopped()) return RunOutcome::Stopped;
  return result.matched() ? RunOutcome::Matched : RunOutcome::NotMatched;
}

}  // namespace

RunOutcome SubjectRuns::run(uint64_t start, bool sticky, std::vector<uint32_t>& slots) {
  return outcome(on_text(
      start,
      [&](const uint8_t* text, size_t length, uint64_t at) {
        return runner_.run_ascii(text, length, at, sticky, budget_, slots);
      },
      [&](const uint16_t* units, size_t length, uint64_t at) {
        return runner_.run_utf16(units, length, at, sticky, budget_, slots);
      }));
}

RunOutcome SubjectRuns::global_runs(uint64_t start, size_t most, std::vector<uint32_t>& slots, size_t& found,
                                    uint64_t& next) {
  size_t at = 0;
  const RunOutcome o = outcome(on_text(
      start,
      [&](const uint8_t* text, size_t length, uint64_t from) {
        return runner_.global_runs_ascii(text, length, from, budget_, most, slots, found, at);
      },
      [&](const uint16_t* units, size_t length, uint64_t from) {
        return runner_.global_runs_utf16(units, length, from, budget_, most, slots, found, at);
      }));
  // Before any match the start is lastIndex as given (a u or v start off a pair's trail moves
  // only the run, not lastIndex).
  next = found == 0 ? start : at;
  return o;
}

RunOutcome SubjectRuns::whole_runs(uint64_t start, size_t most, std::vector<uint32_t>& slots) {
  return outcome(on_text(
      start,
      [&](const uint8_t* text, size_t length, uint64_t at) {
        return runner_.whole_runs_ascii(text, length, at, budget_, most, slots);
      },
      [&](const uint16_t* units, size_t length, uint64_t at) {
        return runner_.whole_runs_utf16(units, length, at, budget_, most, slots);
      }));
}

namespace {

JsError stop_error(Agent& agent) {
  if (agent.termination != TerminationReason::None) return agent.termination_error();
  return agent.create_exception_with_static_message(ErrorKind::RangeError, "regular expression is too complex to match");
}

// The positions of the last match of builtin_run (start, end, then a pair per group), kept
// between calls so that an exec allocates nothing for them. They are read before anything else
// can run a RegExp: no script runs between the match and their use.
std::vector<uint32_t>& last_match_slots() {
  thread_local std::vector<uint32_t> slots;
  return slots;
}

// Whether the run matched (its positions in last_match_slots()), and R and S as they are after
// it (a Get of lastIndex may have collected).
struct Matched {
  bool found = false;
  RegExp r;
  String s;
};

// Steps 3-7 of RegExpBuiltinExec and the run, once lastIndex `li` is read: no script runs and
// nothing is written. A match leaves its positions in last_match_slots().
enum class Ran : uint8_t { Matched, NotMatched, NoProgram, Stopped };
Ran run_from(Agent& agent, RegExp r, String s, uint64_t li) {
  Heap& heap = agent.heap();
  // 3. The program; a literal the compiler refused throws its SyntaxError.
  const kallix::Regex* regex = program(heap, r);
  if (!regex) return Ran::NoProgram;
  // 4-6. Flags: without g and y the run starts at 0.
  const uint8_t flags = record(heap, r).flags;
  const uint64_t start = (flags & (kGlobal | kSticky)) != 0 ? li : 0;
  std::vector<uint32_t>& slots = last_match_slots();
  slots.clear();
  // 7. Past the end: no match.
  if (start != 0 && start > s.utf16_len(heap)) return Ran::NotMatched;
  switch (run_program(agent, r, *regex, s, start, (flags & kSticky) != 0, slots)) {
    case RunOutcome::Matched: return Ran::Matched;
    case RunOutcome::NotMatched: return Ran::NotMatched;
    case RunOutcome::Stopped: break;
  }
  return Ran::Stopped;
}

// Steps 1-12 of RegExpBuiltinExec: lastIndex, the run and the lastIndex writes.
JsResult<Matched> builtin_run(Agent& agent, RegExp r, String s, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. lastIndex = ToLength(Get(R, "lastIndex")): the record's without a backing object, else
  // a Get that may run script.
  uint64_t li = 0;
  const RegExpRecord& rec = record(heap, r);
  if (rec.backing == 0) {
    li = rec.last_index == kLastIndexElsewhere ? 0 : rec.last_index;
  } else {
    NativeScope scope(heap);
    Scoped<> kept_r(heap, to_value(r));
    Scoped<String> kept_s(heap, s);
    auto read = read_last_index(agent, Object::from_value(to_value(r)), gc);
    if (!read) return zw::Err(read.error());
    li = *read;
    r = *try_from(kept_r.get(heap));
    s = kept_s.get(heap);
  }
  // From here on no script runs.
  const Ran ran = run_from(agent, r, s, li);
  if (ran == Ran::NoProgram) return zw::Err(syntax_error(agent, record(heap, r).failure));
  if (ran == Ran::Stopped) return zw::Err(stop_error(agent));
  if ((record(heap, r).flags & (kGlobal | kSticky)) != 0) {
    // 8-12. lastIndex: 0 after a failure, the match's end after a success.
    const Value n = ran == Ran::Matched ? index_value(heap, last_match_slots()[1]) : Value::integer(0);
    auto w = write_last_index(agent, Object::from_value(to_value(r)), n, gc);
    if (!w) return zw::Err(w.error());
  }
  return Matched{ran == Ran::Matched, r, s};
}

// The direct calls' run: R holds lastIndex in its record. None where the ordinary call must
// answer (a refused program, a stopped run), with R as it was.
std::optional<bool> direct_run(Agent& agent, RegExp r, String s) {
  Heap& heap = agent.heap();
  const RegExpRecord& rec = record(heap, r);
  const uint64_t li = rec.last_index == kLastIndexElsewhere ? 0 : rec.last_index;
  const Ran ran = run_from(agent, r, s, li);
  if (ran == Ran::NoProgram || ran == Ran::Stopped) return std::nullopt;
  RegExpRecord& written = record_mut(heap, r);
  if ((written.flags & (kGlobal | kSticky)) != 0) written.last_index = ran == Ran::Matched ? last_match_slots()[1] : 0;
  return ran == Ran::Matched;
}

JsError allocation(Agent& agent, AllocationFailure f) { return agent.throw_allocation_exception(f); }

JsResult<OrdinaryObject> null_proto_object(Agent& agent) {
  Heap& heap = agent.heap();
  auto root = shape::get_shape_for_prototype(heap, 0);
  if (!root) return zw::Err(allocation(agent, root.error()));
  auto made = heap.try_create_object(*root, {});
  if (!made) return zw::Err(allocation(agent, made.error()));
  return *made;
}

}  // namespace

JsError regexp_stop_error(Agent& agent) { return stop_error(agent); }

JsResult<Value> groups_object(Agent& agent, const std::vector<std::string>& names, std::span<const Value> values) {
  if (names.empty()) return Value::undefined();
  Heap& heap = agent.heap();
  auto g = null_proto_object(agent);
  if (!g) return zw::Err(g.error());
  std::vector<std::string_view> set;
  for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
    if (names[i].empty()) continue;
    if (std::find(set.begin(), set.end(), names[i]) != set.end()) continue;
    const Value v = values[i];
    auto ok = ops::create_ordinary_data_property_or_throw(agent, *g, PropertyKey::from_str(heap, names[i]), v);
    if (!ok) return zw::Err(ok.error());
    if (!v.is_undefined()) set.push_back(names[i]);
  }
  return Object::ordinary(*g).value();
}

namespace {

// MakeMatchIndicesIndexPairArray: a [start, end] pair per group (undefined for one that missed)
// and "groups" by the names' rule. `slots` holds the match's positions.
JsResult<Value> match_indices_array(Agent& agent, std::span<const uint32_t> slots,
                                    const std::vector<std::string>& names) {
  Heap& heap = agent.heap();
  std::vector<Value> pairs;
  pairs.reserve(slots.size() / 2);
  for (size_t i = 0; i < slots.size(); i += 2) {
    if (slots[i] == kallix::kNoPosition) {
      pairs.push_back(Value::undefined());
      continue;
    }
    const Value both[2] = {index_value(heap, slots[i]), index_value(heap, slots[i + 1])};
    auto p = ops::create_array_from_list(agent, both);
    if (!p) return zw::Err(p.error());
    pairs.push_back(Object::make(ValueTag::Array, p->id()).value());
  }
  auto indices = ops::create_array_from_list(agent, pairs);
  if (!indices) return zw::Err(indices.error());
  auto groups = groups_object(agent, names, std::span<const Value>(pairs).subspan(1));
  if (!groups) return zw::Err(groups.error());
  auto shape = indices_result_shape(agent);
  if (!shape) return zw::Err(allocation(agent, shape.error()));
  const Value named[1] = {*groups};
  auto backing = heap.try_create_object(*shape, named);
  if (!backing) return zw::Err(allocation(agent, backing.error()));
  array::set_backing_object(heap, *indices, *backing);
  return Object::make(ValueTag::Array, indices->id()).value();
}

}  // namespace

namespace {

// Units [from, to) of a subject whose UTF-16 units are `units`, when their WTF-8 form fits a
// small string: encoded from the units, so no byte offset of the subject is looked up. A pair
// cut by a bound leaves its half as a lone surrogate, as substring_utf16 does.
std::optional<String> small_substring(std::span<const uint16_t> units, uint32_t from, uint32_t to) {
  if (to - from > SmallString::kMaxLen) return std::nullopt;
  if (from == to) return String::empty();
  char bytes[SmallString::kMaxLen + 4];
  size_t n = 0;
  for (uint32_t i = from; i < to; ++i) {
    uint32_t c = units[i];
    if ((c & 0xFC00) == 0xD800 && i + 1 < to && (units[i + 1] & 0xFC00) == 0xDC00) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (c < 0x80) {
      bytes[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
      bytes[n++] = static_cast<char>(0xC0 | (c >> 6));
      bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes[n++] = static_cast<char>(0xE0 | (c >> 12));
      bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes[n++] = static_cast<char>(0xF0 | (c >> 18));
      bytes[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    if (n > SmallString::kMaxLen) return std::nullopt;
  }
  return String::from_small(SmallString::from_bytes(std::string_view(bytes, n)));
}

// Steps 22-36 of RegExpBuiltinExec for the match in last_match_slots(): the result array. Runs no
// script: the values below stay unrooted until the array holds them.
JsResult<Value> match_array(Agent& agent, RegExp r, String s) {
  Heap& heap = agent.heap();
  const std::span<const uint32_t> slots = last_match_slots();
  const std::vector<std::string>& names = program(heap, r)->group_names();
  // The matched text and each group's (undefined for a group that took no part); a few on the
  // native stack, more in a list.
  constexpr size_t kOnStack = 16;
  const size_t count = slots.size() / 2;
  Value few[kOnStack];
  std::vector<Value> many;
  if (count > kOnStack) many.resize(count);
  const std::span<Value> elements(count > kOnStack ? many.data() : few, count);
  // Short texts come straight from an ASCII subject's bytes or from a non-ASCII subject's units
  // when R's cache holds them (the run just made them).
  const Value subject = s.value();
  const std::string_view bytes = heap.string_bytes(subject);
  const bool ascii = is_ascii(heap, s);
  std::span<const uint16_t> units;
  if (const RegExpRecord& rec = record(heap, r); !ascii && rec.utf16_source == s.value()) units = rec.utf16_units;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t from = slots[2 * i], to = slots[2 * i + 1];
    if (from == kallix::kNoPosition) {
      elements[i] = Value::undefined();
      continue;
    }
    std::optional<String> small;
    if (ascii && to - from <= SmallString::kMaxLen && to <= bytes.size()) {
      small = String::from_small(SmallString::from_bytes(bytes.substr(from, to - from)));
    } else if (to <= units.size()) {
      small = small_substring(units, from, to);
    }
    elements[i] = (small ? *small : s.substring_utf16(heap, from, to)).value();
  }
  auto a = ops::create_array_from_list(agent, elements);
  if (!a) return zw::Err(a.error());
  auto groups = groups_object(agent, names, elements.subspan(1));
  if (!groups) return zw::Err(groups.error());
  // The d flag: "indices", one [start, end] pair per group (undefined for a group that missed).
  const bool has_indices = (record(heap, r).flags & kHasIndices) != 0;
  Value indices_value = Value::undefined();
  if (has_indices) {
    auto indices = match_indices_array(agent, slots, names);
    if (!indices) return zw::Err(indices.error());
    indices_value = *indices;
  }
  // "index", "input", "groups" (and "indices") as CreateDataProperty would add them, stored at
  // once into a backing object of the shape they lead to.
  auto shape = match_result_shape(agent, has_indices);
  if (!shape) return zw::Err(allocation(agent, shape.error()));
  const Value named[4] = {index_value(heap, slots[0]), s.value(), *groups, indices_value};
  auto backing = heap.try_create_object(*shape, std::span<const Value>(named, has_indices ? 4 : 3));
  if (!backing) return zw::Err(allocation(agent, backing.error()));
  array::set_backing_object(heap, *a, *backing);
  return Object::make(ValueTag::Array, a->id()).value();
}

}  // namespace

JsResult<Value> reg_exp_builtin_exec(Agent& agent, RegExp r, String s, GcScope& gc) {
  auto run = builtin_run(agent, r, s, gc);
  if (!run) return zw::Err(run.error());
  if (!run->found) return Value::null();
  return match_array(agent, run->r, run->s);
}

namespace {

// The matches found ahead for one RegExp String Iterator (one per thread: the steps of an
// iterator usually follow each other). Valid for the iterator numbered `iterator` of `heap` at
// collection `gc_count` (records keep their numbers until a collection), while its RegExp still
// holds `matcher` (kept alive here, so no other program can take its address) and `flags`, and
// lastIndex is `last_index`, the value the step before left.
struct IteratorBatch {
  const Heap* heap = nullptr;
  uint64_t gc_count = 0;
  uint32_t iterator = 0;
  std::shared_ptr<const void> matcher;
  uint8_t flags = 0;
  uint32_t last_index = 0;
  // Steps of the iterator so far (the size of the next batch) and the positions per match.
  uint32_t steps = 0;
  size_t per_match = 0;
  // The matches' positions, per_match each, from `next` on; then, with `ends`, a run that found
  // nothing (the step that ends the iteration).
  std::vector<uint32_t> slots;
  size_t next = 0;
  bool ends = false;
};

IteratorBatch& iterator_batch() {
  thread_local IteratorBatch batch;
  return batch;
}

constexpr uint32_t kMostAhead = 64;
constexpr size_t kMostSlotsAhead = 4096;

// lastIndex after the iterator's step over match [from, to): its end, moved on past an empty
// match as the iterator does.
uint64_t next_step_index(const Heap& heap, String s, uint32_t from, uint32_t to, bool unicode) {
  return from == to ? advance_string_index(heap, s, to, unicode) : to;
}

// Finds the matches after the one in last_match_slots() that the iterator's next steps will
// ask for: up to `most`, each from where the step before leaves lastIndex; stops at a run that
// found nothing (kept as the batch's end) or was stopped (left to its own step, which runs it
// again).
void find_ahead(Agent& agent, RegExp r, String s, uint32_t iterator, bool unicode, uint32_t steps) {
  Heap& heap = agent.heap();
  IteratorBatch& b = iterator_batch();
  b.matcher.reset();
  b.slots.clear();
  b.next = 0;
  b.ends = false;
  b.heap = &heap;
  b.gc_count = heap.gc_count();
  b.iterator = iterator;
  b.steps = steps;
  const RegExpRecord& rec = record(heap, r);
  const std::span<const uint32_t> last = last_match_slots();
  if (rec.backing != 0 || rec.matcher_state != RegExpMatcherState::Compiled || (rec.flags & kGlobal) == 0) return;
  const size_t per_match = last.size();
  const uint64_t most = std::min<uint64_t>(
      {uint64_t{steps}, uint64_t{kMostAhead}, uint64_t{kMostSlotsAhead / std::max<size_t>(per_match, 1)}});
  const uint64_t after = next_step_index(heap, s, last[0], last[1], unicode);
  if (most == 0 || after >= kLastIndexElsewhere) return;
  b.matcher = rec.matcher;
  b.flags = rec.flags;
  b.per_match = per_match;
  b.last_index = static_cast<uint32_t>(after);
  const bool sticky = (rec.flags & kSticky) != 0;
  auto runs = SubjectRuns::prepare(agent, r, s);
  if (!runs) {
    b.matcher.reset();
    return;
  }
  const uint64_t length = s.utf16_len(heap);
  uint64_t start = after;
  for (uint64_t k = 0; k < most; ++k) {
    // RegExpBuiltinExec step 7: past the end, no match.
    if (start != 0 && start > length) {
      b.ends = true;
      break;
    }
    const size_t before = b.slots.size();
    const RunOutcome ran = runs->run(start, sticky, b.slots);
    if (ran == RunOutcome::Stopped || (ran == RunOutcome::Matched && b.slots.size() != before + per_match)) {
      b.slots.resize(before);
      break;
    }
    if (ran == RunOutcome::NotMatched) {
      b.slots.resize(before);
      b.ends = true;
      break;
    }
    start = next_step_index(heap, s, b.slots[before], b.slots[before + 1], unicode);
    if (start >= kLastIndexElsewhere) break;
  }
}

}  // namespace

JsResult<Value> reg_exp_builtin_exec_for_iterator(Agent& agent, RegExp r, String s, uint32_t iterator, bool unicode,
                                                  GcScope& gc) {
  Heap& heap = agent.heap();
  IteratorBatch& b = iterator_batch();
  const bool same_iterator = b.heap == &heap && b.gc_count == heap.gc_count() && b.iterator == iterator;
  if (same_iterator && b.matcher) {
    const RegExpRecord& rec = record(heap, r);
    if (rec.backing == 0 && rec.matcher_state == RegExpMatcherState::Compiled && rec.matcher == b.matcher &&
        rec.flags == b.flags && rec.last_index == b.last_index) {
      if (b.next < b.slots.size()) {
        // This step's run, found ahead: its positions, lastIndex at its end (steps 8-12).
        std::vector<uint32_t>& slots = last_match_slots();
        slots.assign(b.slots.begin() + static_cast<std::ptrdiff_t>(b.next),
                     b.slots.begin() + static_cast<std::ptrdiff_t>(b.next + b.per_match));
        b.next += b.per_match;
        ++b.steps;
        b.last_index = static_cast<uint32_t>(next_step_index(heap, s, slots[0], slots[1], unicode));
        record_mut(heap, r).last_index = slots[1];
        return match_array(agent, r, s);
      }
      if (b.ends) {
        // The run that found nothing: lastIndex 0 and null.
        b.matcher.reset();
        record_mut(heap, r).last_index = 0;
        return Value::null();
      }
    }
  }
  const uint32_t steps = same_iterator ? b.steps + 1 : 1;
  auto run = builtin_run(agent, r, s, gc);
  if (!run) return zw::Err(run.error());
  if (!run->found) {
    b.matcher.reset();
    return Value::null();
  }
  // The next steps' matches, found while this subject's runs are prepared; then this step's
  // positions again, which they overwrote.
  const std::vector<uint32_t> found = last_match_slots();
  find_ahead(agent, run->r, run->s, iterator, unicode, steps);
  last_match_slots() = found;
  return match_array(agent, run->r, run->s);
}

std::optional<bool> builtin_test_direct(Agent& agent, RegExp r, String s) {
  if (record(agent.heap(), r).backing != 0) return std::nullopt;
  return direct_run(agent, r, s);
}

std::optional<Value> builtin_exec_direct(Agent& agent, RegExp r, String s) {
  Heap& heap = agent.heap();
  if (record(heap, r).backing != 0) return std::nullopt;
  const uint32_t last_index = record(heap, r).last_index;
  const std::optional<bool> found = direct_run(agent, r, s);
  if (!found) return std::nullopt;
  if (!*found) return Value::null();
  auto a = match_array(agent, r, s);
  if (a) return *a;
  // The ordinary call meets the same failure: it starts from the lastIndex this one found.
  record_mut(heap, r).last_index = last_index;
  return std::nullopt;
}

std::span<const uint32_t> last_builtin_match() { return last_match_slots(); }

JsResult<bool> reg_exp_builtin_test(Agent& agent, RegExp r, String s, GcScope& gc) {
  auto run = builtin_run(agent, r, s, gc);
  if (!run) return zw::Err(run.error());
  return run->found;
}

JsResult<Value> reg_exp_exec(Agent& agent, Object r, String s, GcScope& gc) {
  // Get(R, "exec") would answer the realm's own exec without running script: the built-in run.
  if (auto plain = has_builtin_exec(agent, r.value())) return reg_exp_builtin_exec(agent, *plain, s, gc);
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> kept_r(heap, r);
  Scoped<String> kept_s(heap, s);
  // 1. exec = Get(R, "exec").
  auto exec = ops::get(agent, r, key(heap, "exec"), gc);
  if (!exec) return zw::Err(exec.error());
  r = kept_r.get(heap);
  s = kept_s.get(heap);
  // The realm's own exec on a RegExp: the built-in run.
  const Value intrinsic = Object::make(ValueTag::BuiltinFunction, current_intrinsics(agent).reg_exp_prototype_exec().id()).value();
  if (r.kind() == ValueTag::RegExp && *exec == intrinsic) {
    return reg_exp_builtin_exec(agent, RegExp::from_id(r.id()), s, gc);
  }
  // 2. A callable exec: its result must be an object or null.
  if (exec->is_function()) {
    const Value argv[1] = {s.value()};
    auto result = ops::call(agent, *exec, r.value(), argv, gc);
    if (!result) return zw::Err(result.error());
    if (!result->is_object() && !result->is_null()) {
      return zw::Err(type_error(agent, "'exec' function result was not object or null"));
    }
    return *result;
  }
  // 3. RequirePrivateSlot(R, [[RegExpMatcher]]).
  if (r.kind() != ValueTag::RegExp) return zw::Err(type_error(agent, "Expected this to be RegExp"));
  return reg_exp_builtin_exec(agent, RegExp::from_id(r.id()), s, gc);
}

uint64_t advance_string_index(const Heap& heap, String s, uint64_t index, bool unicode) {
  if (!unicode) return index + 1;
  const uint64_t length = s.utf16_len(heap);
  if (index + 1 >= length) return index + 1;
  // Only the two units at index matter.
  Wtf8Buf out;
  s.push_utf16_range_to_wtf8(heap, out, index, index + 2);
  const std::string_view b = out.bytes();
  // A supplementary character is one 4-byte sequence.
  return (!b.empty() && static_cast<uint8_t>(b[0]) >= 0xF0) ? index + 2 : index + 1;
}

}  // namespace vemla::regexp
