/*
 * Finds RegExp records in the heap and takes a literal's record from NotCompiled to Compiled or
 * Failed the first time its program is asked for. The two lookups, matcher and program, share
 * ensure_compiled, which does nothing for a record already in either final state. Cloning goes
 * through the same path, so the template is settled before its state, program and failure text are
 * copied.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::regexp {

const RegExpRecord& record(const Heap& heap, RegExp r) {
  const auto& v = heap.kinds().reg_exps;
  return v[heap.record_index(r, v.size(), "RegExp")];
}

RegExpRecord& record_mut(Heap& heap, RegExp r) {
  auto& v = heap.kinds().reg_exps;
  return v[heap.record_index(r, v.size(), "RegExp")];
}

namespace {

// The record keeps its matcher under a more general pointer type. The cast is sound because the
// stores here put only a kallix::Regex there, and the result shares ownership.
std::shared_ptr<const kallix::Regex> program_of(const RegExpRecord& r) {
  return std::static_pointer_cast<const kallix::Regex>(r.matcher);
}

// Compiles a literal's program on first use.
void ensure_compiled(Heap& heap, RegExp r) {
  RegExpRecord& rec = record_mut(heap, r);
  if (rec.matcher_state == RegExpMatcherState::NotCompiled) {
    // A literal: its syntax was checked by the script parser, so only the compiler's own limits
    // can refuse it here.
    const std::string pattern(heap.string_bytes(rec.source));
    auto compiled = kallix::Regex::from_code_points(pattern, rec.flags);
    RegExpRecord& again = record_mut(heap, r);
    if (compiled) {
      // The record that compiles a program is charged its size, once.
      again.charge = compiled->byte_size();
      heap.charge(again.charge);
      again.matcher = std::make_shared<const kallix::Regex>(std::move(*compiled));
      again.matcher_state = RegExpMatcherState::Compiled;
    } else {
      // The text is kept because a Failed record is not compiled again; later callers build their
      // SyntaxError from it.
      again.failure = compiled.error().message;
      again.matcher_state = RegExpMatcherState::Failed;
    }
  }
}

}  // namespace

Matcher matcher(Heap& heap, RegExp r) {
  ensure_compiled(heap, r);
  const RegExpRecord& done = record(heap, r);
  if (done.matcher_state == RegExpMatcherState::Compiled) return Matcher{program_of(done), {}};
  return Matcher{nullptr, done.failure};
}

const kallix::Regex* program(Heap& heap, RegExp r) {
  const RegExpRecord* rec = &record(heap, r);
  if (rec->matcher_state == RegExpMatcherState::NotCompiled) {
    ensure_compiled(heap, r);
    rec = &record(heap, r);
  }
  if (rec->matcher_state != RegExpMatcherState::Compiled) return nullptr;
  return static_cast<const kallix::Regex*>(rec->matcher.get());
}

// Leaves `charge` alone: the caller sets it and charges the heap, as reg_exp_initialize does.
// Clearing the failure text matters for a record from reg_exp_alloc, which starts out Failed.
void store_matcher(Heap& heap, RegExp r, std::shared_ptr<const kallix::Regex> regex) {
  RegExpRecord& rec = record_mut(heap, r);
  rec.matcher = std::move(regex);
  rec.failure.clear();
  rec.matcher_state = RegExpMatcherState::Compiled;
}

RegExp regexp_create_literal(Heap& heap, Value source, uint8_t flags) {
  if (!source.is_string()) vemla::engine_fault("a RegExp literal's pattern is a string");
  RegExpRecord r;
  r.source = source;
  r.flags = flags;
  r.last_index = 0;
  return records::create_reg_exp(heap, r);
}

RegExp regexp_clone_literal(Heap& heap, RegExp template_object) {
  // Called for its effect on the template's record, so it must come before the fields are read
  // below.
  Matcher m = matcher(heap, template_object);
  const RegExpRecord& t = record(heap, template_object);
  RegExpRecord r;
  r.source = t.source;
  r.flags = t.flags;
  r.charge = t.charge;
  r.last_index = 0;
  r.matcher_state = t.matcher_state;
  r.matcher = t.matcher;
  r.failure = t.failure;
  return records::create_reg_exp(heap, r);
}

}  // namespace vemla::regexp
