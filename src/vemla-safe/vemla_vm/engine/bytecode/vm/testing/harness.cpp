// The interpreter harness: source text through the script pipeline (ParseScript, ScriptEvaluation)
// into Vm::execute.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

#include <cstdio>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"

namespace vemla::bytecode::testing {

// The harness state's hooks (named, not internal: Harness::State holds them).
// Every check counts, the interpreter's polls and the built-ins' and collector's own checks alike:
// a stop asked at the n-th lands inside a native loop or a collection as readily as in bytecode.
struct CountingHooks : HostHooks {
  std::optional<uint64_t> stop_after;
  uint64_t checks = 0;
  std::function<void()> on_check;
  bool check_interrupt() override {
    if (on_check) on_check();
    ++checks;
    return stop_after && checks >= *stop_after;
  }
};

namespace {

std::string quote(const std::vector<uint16_t>& units) {
  std::string out = "\"";
  for (uint16_t u : units) {
    if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
      out += static_cast<char>(u);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace

namespace {

// The text of a Number or BigInt completion value, or the error of its ToString (a stop that the
// host asks for while a long BigInt's digits are made).
JsResult<std::string> numeric_text(Agent& agent, Value v) {
  Heap& heap = agent.heap();
  if (v.is_number() && numeric::is_neg_zero(heap, v)) return std::string("-0");
  JsResult<String> text = type_conversion::to_string_primitive(agent, v);
  if (!text) return zw::Err(text.error());
  return text->to_string_lossy(heap) + (v.is_bigint() ? "n" : "");
}

}  // namespace

std::string render(Agent& agent, Value v) {
  Heap& heap = agent.heap();
  if (v.is_string()) return quote(String::try_from(v)->to_utf16(heap));
  if (v.is_number() || v.is_bigint()) {
    JsResult<std::string> text = numeric_text(agent, v);
    return text ? *text : "[a number whose text was not made]";
  }
  if (v.is_symbol()) return "Symbol()";
  if (v.is_undefined()) return "undefined";
  if (v.is_null()) return "null";
  if (v.is_boolean()) return v.boolean_value() ? "true" : "false";
  if (operations_on_objects::is_callable(heap, v)) return "[function]";
  return "[object]";
}

namespace {

// The answer for an uncaught error: "Uncaught <Kind>: <message>", or "Uncaught <value>" for a
// thrown value that is not an error object.
std::string uncaught(Agent& agent, const JsError& e, GcScope& gc) {
  Heap& heap = agent.heap();
  std::string answer;
  if (e.is_engine_error() || !e.value.is_object()) {
    if (e.is_engine_error() || e.value.tag() == ValueTag::Error)
      answer = "Uncaught " + std::string(error_kind_name(e.kind)) + ": " + agent.error_message(e);
    else
      answer = "Uncaught " + render(agent, e.value);
  } else if (e.value.tag() == ValueTag::Error) {
    Error err = Error::from_id(e.value.heap_id());
    std::optional<Value> message = error::message(heap, err);
    std::string text;
    if (message && message->is_string()) {
      text = String::try_from(*message)->to_string_lossy(heap);
    } else {
      JsResult<Value> m = operations_on_objects::get(agent, *Object::try_from_value(e.value),
                                                     PropertyKey::from_static_str(heap, "message"), gc);
      if (m && m->is_string()) text = String::try_from(*m)->to_string_lossy(heap);
    }
    answer = "Uncaught " + std::string(error_kind_name(error::kind(heap, err))) + ": " + text;
  } else {
    answer = "Uncaught " + render(agent, e.value);
  }
  return answer;
}

}  // namespace

struct Harness::State {
  explicit State(const HarnessOptions& o) : options(o), gc_agent(AgentOptions{false, o.print_internals}, hooks) {}
  HarnessOptions options;
  CountingHooks hooks;
  GcAgent gc_agent;
  Agent& agent = gc_agent.agent();
  RealmRoot root = 0;
  uint64_t polls = 0;
};

Harness::Harness(HarnessOptions options) : state_(new State(options)) {
  state_->hooks.stop_after = options.interrupt_after_polls;
  state_->hooks.on_check = options.on_interrupt_check;
  Agent& agent = state_->agent;
  state_->root = realm::create_default_realm(state_->gc_agent);
  Vm::tiers(agent) = options.tiers;
  Vm::set_poll_counter(agent, &state_->polls);
  Vm::set_trace_stream(agent, options.trace);
  if (options.max_string_length) agent.set_max_string_length(*options.max_string_length);
  if (options.heap_limit) {
    state_->gc_agent.set_heap_limit(options.heap_limit);
    agent.out_of_memory_fatal = true;
  }
}

Harness::~Harness() {
  Vm::set_poll_counter(state_->agent, nullptr);
  delete state_;
}

uint64_t Harness::polls() const { return state_->polls; }
Agent& Harness::agent() { return state_->agent; }
Realm Harness::realm() { return state_->gc_agent.get_realm_by_root(state_->root); }

void Harness::define_other_realm(std::string_view name) {
  Agent& agent = state_->agent;
  Heap& heap = agent.heap();
  const Realm own = realm();
  agent.push_execution_context(ExecutionContext::realm_only(own));
  const Realm other = realm::create_realm(agent);
  agent.push_execution_context(ExecutionContext::realm_only(other));
  realm::set_realm_global_object(agent, other, std::nullopt, std::nullopt);
  const bool bound = static_cast<bool>(realm::set_default_global_bindings(agent, other));
  agent.pop_execution_context();
  GcScope gc = heap.gc_scope();
  const Value global = realm::global_object(heap, other).value();
  const bool defined = bound && static_cast<bool>(operations_on_objects::create_data_property_or_throw(
                                    agent, realm::global_object(heap, own), PropertyKey::from_str(heap, name), global, gc));
  agent.pop_execution_context();
  if (!defined) std::fprintf(stderr, "the other realm could not be defined\n");
}

std::string Harness::run(std::string_view source) {
  State& s = *state_;
  Agent& agent = s.agent;
  Heap& heap = agent.heap();
  agent.termination = TerminationReason::None;
  // The native stack budget starts here, so deep native re-entries (getters, conversions,
  // generic calls) end in the RangeError instead of overflowing. (The poll countdown carries
  // over between runs, as between a host's calls.)
  agent.stack.set_base(zw::StackBudget::current());
  // The script pipeline as a host runs it, under the realm's context: ParseScript in this
  // harness's realm (source text that is not UTF-8 repaired; a parse or compile failure is a
  // SyntaxError), then ScriptEvaluation with GlobalDeclarationInstantiation in the script's own
  // context.
  Realm realm = s.gc_agent.get_realm_by_root(s.root);
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  GcScope gc = heap.gc_scope();
  JsResult<Value> completion = script::run_script(agent, gc, source);
  std::string answer;
  if (!completion) {
    answer = uncaught(agent, completion.error(), gc);
  } else if (completion->is_number() || completion->is_bigint()) {
    // A stop may land in the completion value's ToString: it is that run's answer.
    JsResult<std::string> text = numeric_text(agent, *completion);
    answer = text ? *text : uncaught(agent, text.error(), gc);
  } else {
    answer = render(agent, *completion);
  }
  agent.pop_execution_context();
  return answer;
}

std::string Harness::run_jobs() {
  Agent& agent = state_->agent;
  agent.stack.set_base(zw::StackBudget::current());
  Realm realm = state_->gc_agent.get_realm_by_root(state_->root);
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  GcScope gc = agent.heap().gc_scope();
  JsResult<void> done = state_->hooks.run_queued_jobs(agent, gc);
  std::string answer = done ? std::string() : uncaught(agent, done.error(), gc);
  agent.pop_execution_context();
  return answer;
}

void Harness::cancel_interrupt() { state_->hooks.stop_after.reset(); }

std::string run_script(std::string_view source, HarnessOptions options) {
  Harness h(options);
  return h.run(source);
}

}  // namespace vemla::bytecode::testing
