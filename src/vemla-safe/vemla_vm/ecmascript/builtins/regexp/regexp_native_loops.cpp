// The native exec loop of Symbol.replace and position loop of Symbol.split for pristine RegExps.
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_native_loops.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/get_substitution.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_protocols.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/subject_pieces.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::regexp {

namespace ops = operations_on_objects;

JsResult<bool> record_exec(Agent& agent, SubjectRuns& runs, RegExp r, String s, std::vector<uint32_t>& slots) {
  Heap& heap = agent.heap();
  // 1-2. lastIndex from the record (UINT32_MAX: undefined, which ToLength makes 0).
  const RegExpRecord& rec = record(heap, r);
  const uint64_t last_index = rec.last_index == kLastIndexElsewhere ? 0 : rec.last_index;
  const uint8_t flags = rec.flags;
  const bool global_or_sticky = (flags & (kGlobal | kSticky)) != 0;
  const uint64_t start = global_or_sticky ? last_index : 0;
  auto set_last_index = [&](uint64_t n) {
    if (global_or_sticky) record_mut(heap, r).last_index = static_cast<uint32_t>(n);
  };
  // Past the end: no match.
  if (start > 0 && start > s.utf16_len(heap)) {
    set_last_index(0);
    return false;
  }
  const size_t before = slots.size();
  const RunOutcome run = runs.run(start, (flags & kSticky) != 0, slots);
  if (run == RunOutcome::Stopped) return zw::Err(regexp_stop_error(agent));
  const bool matched = run == RunOutcome::Matched;
  set_last_index(matched ? slots[before + 1] : 0);
  return matched;
}

namespace {

// No matches yet of R's program, which the list keeps alive for its group names (a replacer may
// run meanwhile); or the SyntaxError of a program that did not compile.
JsResult<MatchSpans> no_matches_yet(Agent& agent, RegExp r) {
  MatchSpans out;
  Matcher m = matcher(agent.heap(), r);
  if (!m.regex) return zw::Err(agent.throw_exception(ErrorKind::SyntaxError, m.failure));
  out.groups = m.regex->groups();
  out.program = std::move(m.regex);
  return out;
}

// After match `m` of a global exec loop: an empty one sets lastIndex to
// AdvanceStringIndex(S, lastIndex, fullUnicode).
void advance_past_empty_match(Heap& heap, RegExp r, String s, const uint32_t* m, bool full_unicode) {
  if (m[0] != m[1]) return;
  RegExpRecord& rec = record_mut(heap, r);
  rec.last_index = static_cast<uint32_t>(advance_string_index(heap, s, rec.last_index, full_unicode));
}

// The exec loop of a global RegExp without y in batches: the runs between two of the loop's
// polls (loop_step before exec n, for n one less than a multiple of 4,096) go to kallix at once.
// Each batch's matches are appended to `spans` (emptied first unless `keep`) and handed to
// `each(first)`, `first` the index in `spans` of the batch's first match; lastIndex ends as the
// loop one exec at a time leaves it, and a stopped run throws after the matches before it were
// handed on, lastIndex at the start of the stopped run.
template <class Each>
JsResult<void> global_exec_loop(Agent& agent, SubjectRuns& runs, RegExp r, std::vector<uint32_t>& spans, bool keep,
                                Each each) {
  Heap& heap = agent.heap();
  const uint32_t given = record(heap, r).last_index;
  uint64_t at = given == kLastIndexElsewhere ? 0 : given;
  for (uint64_t n = 0;;) {
    const uint64_t held = keep ? spans.size() * sizeof(uint32_t) : 0;
    if (auto step = loop_step(agent, n, held); !step) return zw::Err(step.error());
    const size_t most = n % 4096 == 4095 ? 4096 : static_cast<size_t>(4095 - n % 4096);
    if (!keep) spans.clear();
    const size_t first = spans.size();
    size_t found = 0;
    uint64_t next = at;
    const RunOutcome run = runs.global_runs(at, most, spans, found, next);
    if (found > 0) {
      if (auto e = each(first); !e) return e;
    }
    if (run == RunOutcome::Stopped) {
      record_mut(heap, r).last_index = static_cast<uint32_t>(next);
      return zw::Err(regexp_stop_error(agent));
    }
    if (run == RunOutcome::NotMatched) {
      record_mut(heap, r).last_index = 0;
      return zw::Ok();
    }
    record_mut(heap, r).last_index = static_cast<uint32_t>(next);
    at = next;
    n += found;
  }
}

}  // namespace

JsResult<MatchSpans> collect_matches(Agent& agent, RegExp r, String s, bool global, bool full_unicode) {
  auto out = no_matches_yet(agent, r);
  if (!out) return out;
  auto runs = SubjectRuns::prepare(agent, r, s);
  if (!runs) return zw::Err(runs.error());
  if (global && (record(agent.heap(), r).flags & kSticky) == 0) {
    auto done = global_exec_loop(agent, *runs, r, out->spans, true, [](size_t) -> JsResult<void> { return zw::Ok(); });
    if (!done) return zw::Err(done.error());
    return out;
  }
  for (uint64_t n = 0;; ++n) {
    // The list grows: the heap limit is checked and the agent polled every 4,096 matches.
    if (auto step = loop_step(agent, n, out->spans.size() * sizeof(uint32_t)); !step) return zw::Err(step.error());
    auto matched = record_exec(agent, *runs, r, s, out->spans);
    if (!matched) return zw::Err(matched.error());
    if (!*matched || !global) return out;
    advance_past_empty_match(agent.heap(), r, s, out->at(out->count() - 1), full_unicode);
  }
}

JsResult<Value> global_match_texts(Agent& agent, RegExp r, String s, bool full_unicode) {
  Heap& heap = agent.heap();
  record_mut(heap, r).last_index = 0;
  auto matches = collect_matches(agent, r, s, true, full_unicode);
  if (!matches) return zw::Err(matches.error());
  const size_t n = matches->count();
  if (n == 0) return Value::null();
  // No script runs below: the texts stay unrooted in a native list until the array holds them.
  SubjectPieces cut(heap, s);
  std::vector<Value> texts;
  for (size_t i = 0; i < n; ++i) {
    if (auto step = loop_step(agent, i, i * sizeof(Value)); !step) return zw::Err(step.error());
    const uint32_t* m = matches->at(i);
    texts.push_back(cut.piece(heap, m[0], m[1]).value());
  }
  auto a = ops::create_array_from_list(agent, texts);
  if (!a) return zw::Err(a.error());
  return Object::make(ValueTag::Array, a->id()).value();
}

namespace {

// The text of S between two UTF-16 positions, appended: bytes as they are for an ASCII subject.
// `cut`, when given, holds S's pieces (no collection since it was made): its forward walk maps
// rising positions of a longer subject to byte offsets.
JsResult<void> append_subject(ResultText& out, const Heap& heap, String s, bool ascii, uint64_t from, uint64_t to,
                              SubjectPieces* cut = nullptr) {
  if (to <= from) return zw::Ok();
  const Value subject = s.value();
  if (ascii) return out.append_counted(heap.string_bytes(subject).substr(from, to - from), to - from);
  if (cut) {
    if (const std::optional<SubjectPieces::ByteRange> r = cut->byte_range(heap, from, to)) {
      return out.append_counted(cut->bytes().substr(r->start, r->end - r->start), to - from);
    }
  }
  // Positions on code point boundaries map to byte offsets through the subject's index; a
  // position inside a surrogate pair takes the general append, which splits the pair.
  if (!s.is_small()) {
    const StringRecord& rec = heap.string(s.heap_string());
    const std::optional<uint64_t> a = rec.utf8_index(from), b = rec.utf8_index(to);
    if (a && b) return out.append_counted(heap.string_bytes(subject).substr(*a, *b - *a), to - from);
  }
  return out.append_range(s, from, to);
}

Value span_value(Heap& heap, String s, const uint32_t* span) {
  if (span[0] == MatchSpans::kMissed) return Value::undefined();
  return s.substring_utf16(heap, span[0], span[1]).value();
}

// The replacer's result for one match: Call(replacer, undefined, « matched, captures..., position,
// S, groups? ») through the prepared call, and ToString of its answer. A few arguments go on the
// native stack.
JsResult<String> call_replacer(Agent& agent, PreparedCallback& replacer, String s, SubjectPieces& cut,
                               const MatchSpans& matches, size_t i, GcScope& gc) {
  Heap& heap = agent.heap();
  const uint32_t* m = matches.at(i);
  const bool named = !matches.names().empty();
  const size_t count = matches.groups + 3 + (named ? 1 : 0);
  constexpr size_t kOnStack = 8;
  Value few[kOnStack];
  std::vector<Value> many;
  if (count > kOnStack) many.resize(count);
  const std::span<Value> argv(count > kOnStack ? many.data() : few, count);
  argv[0] = cut.piece(heap, m[0], m[1]).value();
  for (size_t g = 0; g < matches.groups; ++g) {
    const uint32_t* span = m + 2 + 2 * g;
    argv[1 + g] = span[0] == MatchSpans::kMissed ? Value::undefined() : cut.piece(heap, span[0], span[1]).value();
  }
  argv[1 + matches.groups] = index_value(heap, m[0]);
  argv[2 + matches.groups] = s.value();
  if (named) {
    auto groups = groups_object(agent, matches.names(), argv.subspan(1, matches.groups));
    if (!groups) return zw::Err(groups.error());
    argv[3 + matches.groups] = *groups;
  }
  auto answer = call_prepared_callback(replacer, agent, Value::undefined(), argv, gc);
  if (!answer) return zw::Err(answer.error());
  if (answer->is_string()) return *String::try_from(*answer);
  return type_conversion::to_string(agent, *answer, gc);
}

// GetSubstitution for one match of a template that holds "$".
JsResult<void> substitute(Agent& agent, String s, const MatchSpans& matches, size_t i, std::string_view replacement,
                          ResultText& out, GcScope& gc) {
  Heap& heap = agent.heap();
  const uint32_t* m = matches.at(i);
  std::vector<std::optional<std::string>> captures;
  captures.reserve(matches.groups);
  std::vector<Value> values;
  for (size_t g = 0; g < matches.groups; ++g) {
    const Value v = span_value(heap, s, m + 2 + 2 * g);
    values.push_back(v);
    if (v.is_undefined()) {
      captures.emplace_back(std::nullopt);
    } else {
      captures.emplace_back(std::string(heap.string_bytes(v)));
    }
  }
  // The groups object is read only by "$<": it is made when the template can read it.
  Value named = Value::undefined();
  if (!matches.names().empty() && replacement.find("$<") != std::string_view::npos) {
    auto groups = groups_object(agent, matches.names(), values);
    if (!groups) return zw::Err(groups.error());
    named = *groups;
  }
  const String matched = s.substring_utf16(heap, m[0], m[1]);
  const Value matched_value = matched.value();
  const std::string matched_text(heap.string_bytes(matched_value));
  const Substitution sub{matched_text, uint64_t{m[1]} - m[0], m[0], captures, named, replacement};
  return get_substitution(agent, sub, [s] { return s; }, out, gc);
}

// A replacement template taken apart once for a whole replace: literal runs and the parts that
// GetSubstitution fills from each match ($&, $`, $', $n and $nn), decided as it decides them for
// `groups` captures. A template that can read the groups object ("$<...>" when the pattern names
// groups) is not taken apart: it goes through get_substitution per match.
struct TemplatePart {
  enum class Kind : uint8_t { Literal, Matched, Before, After, Capture };
  Kind kind;
  uint32_t index = 0;             // Capture: 1-based group
  std::string_view text;          // Literal
  uint64_t units = 0;             // Literal: UTF-16 length
};

std::optional<std::vector<TemplatePart>> parse_template(std::string_view t, size_t groups, bool named) {
  std::vector<TemplatePart> parts;
  size_t literal = 0;
  auto flush = [&](size_t end) {
    if (end > literal) {
      const std::string_view text = t.substr(literal, end - literal);
      parts.push_back({TemplatePart::Kind::Literal, 0, text, utf16_length_of(text)});
    }
  };
  auto part = [&](size_t at, TemplatePart::Kind kind, uint32_t index = 0) {
    flush(at);
    parts.push_back({kind, index, {}, 0});
  };
  auto is_digit = [](char d) { return d >= '0' && d <= '9'; };
  for (size_t i = 0; i < t.size();) {
    if (t[i] != '$' || i + 1 >= t.size()) {
      ++i;
      continue;
    }
    const char c = t[i + 1];
    if (c == '$') {
      // "$$" is the second "$": the literal run restarts on it.
      flush(i);
      literal = i + 1;
      i += 2;
      continue;
    }
    if (c == '&' || c == '`' || c == '\'') {
      part(i, c == '&' ? TemplatePart::Kind::Matched : c == '`' ? TemplatePart::Kind::Before : TemplatePart::Kind::After);
      i += 2;
      literal = i;
      continue;
    }
    if (is_digit(c)) {
      const auto [digits, index] = capture_reference(t, i, groups);
      if (index >= 1 && index <= groups) {
        part(i, TemplatePart::Kind::Capture, static_cast<uint32_t>(index));
        i += 1 + digits;
        literal = i;
      } else {
        i += 1 + digits;
      }
      continue;
    }
    if (c == '<' && named && t.find('>', i + 2) != std::string_view::npos) return std::nullopt;
    i += 2;
  }
  flush(t.size());
  return parts;
}

// GetSubstitution for one match `m` from a template taken apart: the same text, appended straight
// from S.
JsResult<void> substitute_parts(ResultText& out, const Heap& heap, String s, bool ascii, uint64_t length,
                                const uint32_t* m, const std::vector<TemplatePart>& parts) {
  for (const TemplatePart& p : parts) {
    JsResult<void> a = zw::Ok();
    switch (p.kind) {
      case TemplatePart::Kind::Literal:
        a = out.append_counted(p.text, p.units);
        break;
      case TemplatePart::Kind::Matched:
        a = append_subject(out, heap, s, ascii, m[0], m[1]);
        break;
      case TemplatePart::Kind::Before:
        a = append_subject(out, heap, s, ascii, 0, m[0]);
        break;
      case TemplatePart::Kind::After:
        a = append_subject(out, heap, s, ascii, std::min<uint64_t>(m[1], length), length);
        break;
      case TemplatePart::Kind::Capture: {
        const uint32_t* g = m + 2 * p.index;
        if (g[0] != MatchSpans::kMissed) a = append_subject(out, heap, s, ascii, g[0], g[1]);
        break;
      }
    }
    if (!a) return a;
  }
  return zw::Ok();
}

}  // namespace

JsResult<Value> replace_matches(Agent& agent, String s, const MatchSpans& matches, Value replacer, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<String> kept_s(heap, s);
  PreparedCallback prepared = prepare_callback_call(agent, replacer);
  const uint64_t length_s = s.utf16_len(heap);
  const bool ascii = length_s == s.len(heap);
  ResultText out(agent);
  out.reserve_if_room(s.len(heap));
  std::optional<SubjectPieces> cut;
  uint64_t cut_gc_count = 0;
  uint64_t next_source_position = 0;
  for (size_t i = 0, n = matches.count(); i < n; ++i) {
    if (auto step = loop_step(agent, i); !step) return zw::Err(step.error());
    const uint32_t* m = matches.at(i);
    // The replacer runs before the text before the match is appended (its errors come first).
    // The replacer may collect, which moves S: its pieces are cut anew after a collection.
    if (!cut || cut_gc_count != heap.gc_count()) {
      cut.emplace(heap, kept_s.get(heap));
      cut_gc_count = heap.gc_count();
    }
    // The bytes before the match are found first, while the walk over S still rises.
    SubjectPieces::ByteRange before;
    bool have_before = false;
    if (!ascii && next_source_position < m[0]) {
      if (const std::optional<SubjectPieces::ByteRange> r = cut->byte_range(heap, next_source_position, m[0])) {
        before = *r;
        have_before = true;
      }
    }
    auto text = call_replacer(agent, prepared, kept_s.get(heap), *cut, matches, i, gc);
    if (!text) return zw::Err(text.error());
    // Nothing below allocates before the text is appended: it needs no root.
    const String replacement = *text;
    if (have_before) {
      // Offsets into S hold after a collection; its bytes are looked up again.
      if (cut_gc_count != heap.gc_count()) {
        cut.emplace(heap, kept_s.get(heap));
        cut_gc_count = heap.gc_count();
      }
      const std::string_view bytes = cut->bytes().substr(before.start, before.end - before.start);
      if (auto a = out.append_counted(bytes, m[0] - next_source_position); !a) return zw::Err(a.error());
    } else if (auto a = append_subject(out, heap, kept_s.get(heap), ascii, next_source_position, m[0]); !a) {
      return zw::Err(a.error());
    }
    if (auto a = out.append(replacement); !a) return zw::Err(a.error());
    next_source_position = m[1];
  }
  // 16. The rest of S.
  if (cut && cut_gc_count != heap.gc_count()) cut.emplace(heap, kept_s.get(heap));
  if (auto a = append_subject(out, heap, kept_s.get(heap), ascii, next_source_position, length_s, cut ? &*cut : nullptr);
      !a) {
    return zw::Err(a.error());
  }
  return out.finish().value();
}

JsResult<Value> replace_streamed(Agent& agent, RegExp r, String s, bool global, bool full_unicode,
                                 const std::string& replacement_template, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<String> kept_s(heap, s);
  // One match at a time.
  auto listed = no_matches_yet(agent, r);
  if (!listed) return zw::Err(listed.error());
  MatchSpans& match = *listed;
  auto runs = SubjectRuns::prepare(agent, r, s);
  if (!runs) return zw::Err(runs.error());
  // A replacement without "$" is its own text; another is taken apart once, unless it can read
  // the groups object.
  const bool plain = replacement_template.find('$') == std::string::npos;
  const uint64_t plain_units = plain ? utf16_length_of(replacement_template) : 0;
  std::optional<std::vector<TemplatePart>> parts;
  if (!plain) parts = parse_template(replacement_template, match.groups, !match.names().empty());
  const uint64_t length_s = s.utf16_len(heap);
  const bool ascii = length_s == s.len(heap);
  // Nothing collects in the loop below (as `runs` relies on): one walk over S's bytes serves it.
  SubjectPieces cut(heap, s);
  ResultText out(agent);
  out.reserve_if_room(s.len(heap));
  // The general steps build the result only after the whole exec loop, so a stopped run there
  // comes before any error of the result: such an error is held until the loop has ended.
  std::optional<JsError> held;
  auto append = [&](JsResult<void> a) {
    if (!a && !held) held = a.error();
  };
  uint64_t next_source_position = 0;
  // Match i of those in `match`: the text before it, then its substitution.
  auto replace_one = [&](size_t i) {
    if (held) return;
    const uint32_t* m = match.at(i);
    const String subject = kept_s.get(heap);
    append(append_subject(out, heap, subject, ascii, next_source_position, m[0], &cut));
    if (!held) {
      append(plain   ? out.append_counted(replacement_template, plain_units)
             : parts ? substitute_parts(out, heap, subject, ascii, length_s, m, *parts)
                     : substitute(agent, subject, match, i, replacement_template, out, gc));
    }
    next_source_position = m[1];
  };
  if (global && (record(heap, r).flags & kSticky) == 0) {
    auto done = global_exec_loop(agent, *runs, r, match.spans, false, [&](size_t first) -> JsResult<void> {
      for (size_t i = first / match.stride(), n = match.count(); i < n; ++i) replace_one(i);
      return zw::Ok();
    });
    if (!done) return zw::Err(done.error());
  } else {
    for (uint64_t n = 0;; ++n) {
      if (auto step = loop_step(agent, n); !step) return zw::Err(step.error());
      match.spans.clear();
      auto matched = record_exec(agent, *runs, r, kept_s.get(heap), match.spans);
      if (!matched) return zw::Err(matched.error());
      if (!*matched) break;
      replace_one(0);
      if (!global) break;
      advance_past_empty_match(heap, r, kept_s.get(heap), match.at(0), full_unicode);
    }
  }
  // 16. The rest of S.
  if (!held) append(append_subject(out, heap, kept_s.get(heap), ascii, next_source_position, length_s, &cut));
  if (held) return zw::Err(*held);
  return out.finish().value();
}

JsResult<Value> split_matches(Agent& agent, RegExp splitter, String s, uint64_t lim, bool unicode) {
  Heap& heap = agent.heap();
  SubjectPieces cut(heap, s);
  const uint64_t size = cut.utf16_len();
  // No script runs below: the pieces stay unrooted in a native list until the array holds them.
  std::vector<Value> pieces;
  auto push = [&](Value v) -> JsResult<bool> {
    if (auto step = loop_step(agent, pieces.size(), pieces.size() * sizeof(Value)); !step) return zw::Err(step.error());
    pieces.push_back(v);
    return pieces.size() == lim;
  };
  uint64_t p = 0, q = 0;
  bool full = false;
  std::vector<uint32_t> z;
  auto runs = SubjectRuns::prepare(agent, splitter, s);
  if (!runs) return zw::Err(runs.error());
  const bool whole_runs = runs->whole_run();
  if (whole_runs) {
    // Matches are never empty and hold no groups: each adds one piece, so a batch of at most the
    // pieces still wanted makes no run that the loop one match at a time would not make. The
    // pieces before a stop are pushed first, as that loop pushes them before its next run.
    constexpr uint64_t kBatch = 256;
    while (q < size && !full) {
      z.clear();
      const RunOutcome run = runs->whole_runs(q, static_cast<size_t>(std::min(kBatch, lim - pieces.size())), z);
      for (size_t i = 0; i + 1 < z.size() && !full; i += 2) {
        auto pushed = push(cut.piece(heap, p, z[i]).value());
        if (!pushed) return zw::Err(pushed.error());
        full = *pushed;
        p = q = z[i + 1];
      }
      if (run == RunOutcome::Stopped) return zw::Err(regexp_stop_error(agent));
      if (run == RunOutcome::NotMatched) break;
    }
  }
  while (!whole_runs && q < size && !full) {
    z.clear();
    const RunOutcome run = runs->run(q, false, z);
    if (run == RunOutcome::Stopped) return zw::Err(regexp_stop_error(agent));
    // No sticky success at any later position: the loop would only advance q to the end.
    if (run == RunOutcome::NotMatched || z[0] >= size) break;
    const uint64_t at = z[0], e = std::min<uint64_t>(z[1], size);
    if (e == p) {
      q = advance_string_index(heap, s, at, unicode);
      continue;
    }
    auto pushed = push(cut.piece(heap, p, at).value());
    if (!pushed) return zw::Err(pushed.error());
    full = *pushed;
    for (size_t i = 2; i < z.size() && !full; i += 2) {
      pushed = push(z[i] == kallix::kNoPosition ? Value::undefined() : cut.piece(heap, z[i], z[i + 1]).value());
      if (!pushed) return zw::Err(pushed.error());
      full = *pushed;
    }
    p = q = e;
  }
  if (!full) {
    auto pushed = push(cut.piece(heap, p, size).value());
    if (!pushed) return zw::Err(pushed.error());
  }
  auto a = ops::create_array_from_list(agent, pieces);
  if (!a) return zw::Err(a.error());
  return Object::make(ValueTag::Array, a->id()).value();
}

}  // namespace vemla::regexp
