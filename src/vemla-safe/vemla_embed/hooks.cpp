#include "vemla-safe/vemla_embed/hooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla_embed {

using vemla::Agent;
using vemla::GcScope;
using vemla::JsResult;
using vemla::Value;

namespace {

// The engines entered on this thread, innermost last.
thread_local std::vector<std::shared_ptr<HookState>> t_entered;

std::shared_ptr<HookState> innermost() {
  if (t_entered.empty()) return nullptr;
  return t_entered.back();
}

uint64_t saturating_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

JsResult<Value> host_slot_entry(Agent& agent, Value this_value, std::span<const Value> arguments,
                                std::optional<vemla::Object> new_target, GcScope& gc);

// The 32 behaviours: one entry point; a behaviour's place in this table is its slot number.
const std::array<vemla::BuiltinBehaviour, kMaxHostSlots>& slot_behaviours() {
  static const auto table = [] {
    std::array<vemla::BuiltinBehaviour, kMaxHostSlots> t{};
    for (auto& b : t) b = vemla::BuiltinBehaviour{&host_slot_entry, false};
    return t;
  }();
  return table;
}

// The slot number of the running host function, read from its record's behaviour.
std::optional<size_t> running_slot(Agent& agent) {
  const Value f = agent.active_function_object();
  if (f.tag() != vemla::ValueTag::BuiltinFunction) return std::nullopt;
  const vemla::BuiltinBehaviour* b =
      vemla::builtin_function::record(agent.heap(), vemla::BuiltinFunction::from_id(f.heap_id())).behaviour;
  const auto& table = slot_behaviours();
  if (b < table.data() || b >= table.data() + table.size()) return std::nullopt;
  return static_cast<size_t>(b - table.data());
}

JsResult<Value> reply_value(Agent& agent, HostValue reply) {
  vemla::Heap& heap = agent.heap();
  switch (reply.kind) {
    case HostValue::Kind::Undefined:
      return Value::undefined();
    case HostValue::Kind::Null:
      return Value::null();
    case HostValue::Kind::Text:
      return vemla::String::from_string(heap, std::move(reply.bytes)).value();
    case HostValue::Kind::RawText:
      return string_from_host_bytes(heap, reply.bytes).value();
    case HostValue::Kind::Number:
      return vemla::Number::from_f64(heap, reply.number).value();
    case HostValue::Kind::Bytes: {
      // A new fixed-length buffer of exactly the reply's length, its zeroed block overwritten
      // whole; a size past the limits gives the buffer's creation error.
      auto buffer = vemla::array_buffer::create(agent, reply.bytes.size());
      if (!buffer) return zw::Err(buffer.error());
      if (!reply.bytes.empty()) {
        vemla::DataBlock& block = vemla::records::array_buffer(heap, *buffer).block;
        std::memcpy(block.data(), reply.bytes.data(), reply.bytes.size());
      }
      return Value::heap(vemla::ValueTag::ArrayBuffer, buffer->id());
    }
    case HostValue::Kind::Throw:
      return zw::Err(agent.throw_exception(vemla::ErrorKind::RangeError, std::move(reply.bytes)));
  }
  return Value::undefined();
}

// The body of every host function: the innermost engine's slot of the running behaviour.
JsResult<Value> host_slot_entry(Agent& agent, Value, std::span<const Value> arguments, std::optional<vemla::Object>,
                                GcScope&) {
  // 1. The innermost entered engine and the slot; none answers undefined.
  std::shared_ptr<HookState> state = innermost();
  const std::optional<size_t> slot = running_slot(agent);
  if (!state || !slot || *slot >= state->slots.size()) return Value::undefined();
  const HostSlot host_slot = state->slots[*slot];
  // 2. At most eight arguments reach the host.
  const std::span<const Value> used = arguments.first(std::min(arguments.size(), kMaxHostArguments));
  vemla::Heap& heap = agent.heap();
  // 3. Size pass: what the copies will take, checked against the heap limit when large.
  uint64_t total = 0;
  for (Value v : used) {
    if (std::optional<vemla::String> s = vemla::String::try_from(v)) {
      total = saturating_add(total, s->len(heap));
    } else if (host_slot.bytes) {
      if (auto viewed = typed_array_bytes(agent, v)) total = saturating_add(total, viewed->second.size());
    }
  }
  if (total > kArgumentCheckBytes) {
    if (JsResult<void> ok = agent.check_allocation(total); !ok) return zw::Err(ok.error());
  }
  // 4. Conversion pass.
  std::vector<HostArg> list;
  list.reserve(used.size());
  for (Value v : used) {
    if (std::optional<vemla::String> s = vemla::String::try_from(v)) {
      list.push_back(HostArg::text(std::string(s->as_wtf8(heap).bytes())));
    } else if (std::optional<vemla::Number> n = vemla::Number::try_from(v)) {
      list.push_back(HostArg::of_number(n->into_f64(heap)));
    } else if (auto viewed = host_slot.bytes ? typed_array_bytes(agent, v) : std::nullopt) {
      list.push_back(HostArg::of_bytes(std::move(viewed->second), viewed->first));
    } else {
      list.push_back(HostArg::undefined());
    }
  }
  // 5-6. The host's reply, made a script value.
  HostValue reply = state->host->call(host_slot.host_index, std::move(list));
  return reply_value(agent, std::move(reply));
}

}  // namespace

EntryGuard::EntryGuard(std::shared_ptr<HookState> state) { t_entered.push_back(std::move(state)); }
EntryGuard::~EntryGuard() { t_entered.pop_back(); }

std::shared_ptr<HookState> innermost_entry() { return innermost(); }

bool EmbedHooks::check_interrupt() {
  std::shared_ptr<HookState> state = innermost();
  return state ? state->host->should_interrupt() : false;
}

std::optional<uint64_t> EmbedHooks::allocated_bytes() {
  std::shared_ptr<HookState> state = innermost();
  return state ? state->host->allocated_bytes() : std::nullopt;
}

int32_t EmbedHooks::local_time_zone_offset(int64_t epoch_seconds) {
  std::shared_ptr<HookState> state = innermost();
  return state ? state->host->local_time_zone_offset(epoch_seconds) : 0;
}

void EmbedHooks::enqueue_promise_job(Agent&, vemla::Job job) {
  std::shared_ptr<HookState> state = innermost();
  // A job queued while no engine is entered has no queue to join: it is dropped.
  if (state) state->jobs.push_back(std::move(job));
}

void EmbedHooks::promise_rejection_tracker(Agent& agent, Value promise, vemla::PromiseRejectionOperation op) {
  std::shared_ptr<HookState> state = innermost();
  if (!state) return;
  vemla::Heap& heap = agent.heap();
  std::vector<TrackedRejection>& kept = state->rejections;
  if (op == vemla::PromiseRejectionOperation::Handle) {
    // The newest first: a handler mostly comes soon after its rejection.
    for (size_t i = kept.size(); i-- > 0;) {
      if (kept[i].promise.get(heap) != promise) continue;
      kept[i].promise.release(heap);
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    // Not kept, nor reported (a reported promise is marked handled): one of the rejections
    // counted past the bound got its handler, so it is no longer one that goes unreported.
    if (state->untracked_rejections > 0) --state->untracked_rejections;
    return;
  }
  if (kept.size() >= kMaxTrackedRejections) {
    ++state->untracked_rejections;
    return;
  }
  // Where it came from: the throw that left bytecode with the reason, else the code running now
  // (a reject function or Promise.reject called from script).
  namespace pao = vemla::promise_abstract_operations;
  const Value reason = pao::promise_result(heap, pao::promise_of(promise));
  std::optional<vemla::bytecode::ThrowLocation> at = vemla::bytecode::uncaught_throw_location(agent, vemla::JsError::thrown(reason));
  if (!at) at = vemla::bytecode::running_code_location(agent);
  TrackedRejection r{vemla::Global(heap, promise), 0, 0};
  if (at) {
    r.source_code = at->source_code.id();
    r.offset = at->offset;
  }
  heap.grow([&] { kept.push_back(std::move(r)); });
}

const vemla::BuiltinBehaviour& host_slot_behaviour(size_t n) {
  if (n >= kMaxHostSlots) vemla::engine_fault("a host slot past the last one");
  return slot_behaviours()[n];
}

std::optional<std::string_view> intern_host_function_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxHostNameBytes) return std::nullopt;
  // Never freed: builtin functions keep their name as a static text.
  static std::mutex mutex;
  static auto* names = new std::set<std::string, std::less<>>();
  std::lock_guard lock(mutex);
  if (auto it = names->find(name); it != names->end()) return std::string_view(*it);
  if (names->size() >= kMaxInternedNames) return std::string_view();
  return std::string_view(*names->emplace(name).first);
}

std::string wtf8_from_host_bytes(std::string_view bytes) {
  if (vemla::wtf8::is_utf8(bytes)) return std::string(bytes);
  vemla::Wtf8Buf out = vemla::Wtf8Buf::with_capacity(bytes.size() + 8);
  constexpr vemla::CodePoint kReplacement = 0xFFFD;
  size_t i = 0;
  while (i < bytes.size()) {
    const std::string_view rest = bytes.substr(i);
    const vemla::wtf8::Utf8Check check = vemla::wtf8::check_utf8(rest);
    out.push_wtf8(rest.substr(0, check.valid_up_to));
    if (check.ok) break;
    i += check.valid_up_to;
    const auto b = [&](size_t k) { return static_cast<uint8_t>(bytes[i + k]); };
    // An encoded surrogate (ED A0..BF 80..BF) is kept; a trail right after a lead joins it.
    if (bytes.size() - i >= 3 && b(0) == 0xED && b(1) >= 0xA0 && b(1) <= 0xBF && b(2) >= 0x80 && b(2) <= 0xBF) {
      const vemla::CodePoint c = 0xD000 | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
      out.push_code_point(c);
      i += 3;
      continue;
    }
    out.push_code_point(kReplacement);
    // An incomplete sequence at the end ends the text.
    if (check.error_len == 0) break;
    i += check.error_len;
  }
  return out.into_bytes();
}

vemla::String string_from_host_bytes(vemla::Heap& heap, std::string_view bytes) {
  if (vemla::wtf8::is_utf8(bytes)) return vemla::String::from_str(heap, bytes);
  return vemla::String::from_wtf8_buf(heap, vemla::Wtf8Buf::from_utf8(wtf8_from_host_bytes(bytes)));
}

std::optional<std::pair<ElementKind, std::string>> typed_array_bytes(Agent&, Value value) {
  // 1. Only the eleven typed-array kinds count.
  if (element_kind_of_tag(value.tag_byte()) == ElementKind::None) return std::nullopt;
  // 2-4. The engine makes no typed-array or buffer records yet, so no value of these kinds has a
  // view to read.
  return std::nullopt;
}

}  // namespace vemla_embed
