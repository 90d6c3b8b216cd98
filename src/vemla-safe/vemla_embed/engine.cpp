#include "vemla-safe/vemla_embed/engine.h"

#include <algorithm>
#include <unordered_map>

#include "base/stack_budget.h"
#include "vemla-safe/vemla_embed/base64_globals.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_ref/weak_ref.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/compiled_script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_evaluation.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_descriptor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla_embed {

using vemla::Agent;
using vemla::GcScope;
using vemla::JsError;
using vemla::JsResult;
using vemla::Value;

namespace {

constexpr std::string_view kHeapLimitRangeError = "RangeError: Out of memory: allocation over the heap limit";
constexpr uint64_t kResultCheckBytes = 4096;
constexpr uint32_t kMaxFunctionLength = 255;

// Takes the agent's termination state (it becomes none, the countdowns fresh) as an error.
std::optional<Error> take_termination(Agent& agent) {
  agent.poll_countdown = Agent::kPollInterval;
  agent.interpreter_countdown = Agent::kPollInterval;
  const vemla::TerminationReason t = agent.termination;
  agent.termination = vemla::TerminationReason::None;
  switch (t) {
    case vemla::TerminationReason::Interrupted:
      return Error::interrupted();
    case vemla::TerminationReason::OutOfMemory:
      return Error::out_of_memory();
    case vemla::TerminationReason::None:
      break;
  }
  return std::nullopt;
}

// A property of a thrown object that counts only when it reads as a string.
std::optional<std::string> string_property(Agent& agent, const vemla::Scoped<>& object, std::string_view key,
                                           GcScope& gc) {
  vemla::Heap& heap = agent.heap();
  JsResult<Value> v = vemla::operations_on_objects::get(agent, *vemla::Object::try_from_value(object.get(heap)),
                                                        vemla::PropertyKey::from_str(heap, key), gc);
  if (!v) return std::nullopt;
  std::optional<vemla::String> s = vemla::String::try_from(*v);
  if (!s) return std::nullopt;
  return s->to_string_lossy(heap);
}

// A thrown value as an error: terminations by their kind, everything else by its text.
Error error_of_thrown(Agent& agent, GcScope& gc, const JsError& thrown) {
  // 1. A stopped run.
  if (std::optional<Error> t = take_termination(agent)) return *t;
  // Where bytecode threw it, taken before the getters below run script (and may throw).
  std::optional<Error::ThrownAt> at;
  if (const std::optional<vemla::bytecode::ThrowLocation> l = vemla::bytecode::uncaught_throw_location(agent, thrown))
    at = Error::ThrownAt{l->source_code.id(), l->offset};
  // 2. The text: name, message and stack of an object, else the value's message text.
  vemla::Heap& heap = agent.heap();
  std::string text;
  if (thrown.is_engine_error()) {
    text = std::string(vemla::error_kind_name(thrown.kind)) + ": " + agent.error_message(thrown);
  } else if (!thrown.value.is_object()) {
    text = vemla::type_conversion::string_repr(agent, thrown.value, gc).to_string_lossy(heap);
  } else {
    vemla::NativeScope scope(heap);
    vemla::Scoped<> object(heap, thrown.value);
    std::optional<std::string> name = string_property(agent, object, "name", gc);
    std::optional<std::string> message = string_property(agent, object, "message", gc);
    std::optional<std::string> stack = string_property(agent, object, "stack", gc);
    if (name || message) {
      text = name.value_or("Error") + ": " + message.value_or("");
      if (stack) text += "\n" + *stack;
    } else {
      text = vemla::type_conversion::string_repr(agent, object.get(heap), gc).to_string_lossy(heap);
    }
  }
  // 3. The getters may have been stopped.
  if (std::optional<Error> t = take_termination(agent)) return *t;
  // 4. The heap limit's RangeError under a limit counts as running out of memory.
  if (agent.heap_limit && text.size() >= kHeapLimitRangeError.size() && text.compare(0, kHeapLimitRangeError.size(), kHeapLimitRangeError) == 0)
    return Error::out_of_memory();
  Error error = Error::exception(std::move(text));
  error.set_thrown_at(at);
  return error;
}

// A completion as a plain value.
zw::Result<EmbedValue, Error> embed_value_of(Agent& agent, GcScope& gc, const JsResult<Value>& completion) {
  if (!completion) return zw::Err(error_of_thrown(agent, gc, completion.error()));
  const Value v = *completion;
  vemla::Heap& heap = agent.heap();
  EmbedValue out;
  if (std::optional<vemla::String> s = vemla::String::try_from(v)) {
    const uint64_t length = s->len(heap);
    if (!s->is_small() && length > kResultCheckBytes) {
      if (JsResult<void> ok = agent.check_allocation(length); !ok) return zw::Err(error_of_thrown(agent, gc, ok.error()));
    }
    out.kind = EmbedValue::Kind::Text;
    out.text = std::string(s->as_wtf8(heap).bytes());
  } else if (std::optional<vemla::Number> n = vemla::Number::try_from(v)) {
    out.kind = EmbedValue::Kind::Number;
    out.number = n->into_f64(heap);
  }
  return out;
}

// The global property `name` of the running realm.
JsResult<Value> global_property(Agent& agent, GcScope& gc, std::string_view name) {
  vemla::Heap& heap = agent.heap();
  const vemla::Object global = vemla::realm::global_object(heap, agent.current_realm());
  return vemla::operations_on_objects::get(agent, global, vemla::PropertyKey::from_str(heap, name), gc);
}

}  // namespace

// The engine state record: the agent with its heap, the captured functions and the realm.
struct Engine::State {
  EmbedHooks hooks;  // before the agent, which keeps a reference
  vemla::GcAgent agent{vemla::AgentOptions{false, false}, hooks};
  std::unordered_map<std::string, vemla::Global> captured;
  vemla::RealmRoot realm = 0;
};

const char* error_kind_name(Error::Kind kind) {
  switch (kind) {
#define VEMLA_EMBED_ERROR_NAME(name) \
  case Error::Kind::name:            \
    return #name;
    VEMLA_EMBED_ERROR_KINDS(VEMLA_EMBED_ERROR_NAME)
#undef VEMLA_EMBED_ERROR_NAME
  }
  return "unknown";
}

std::string Error::display() const {
  switch (kind_) {
    case Kind::NotAFunction:
      return text_ + " is not a function";
    case Kind::Interrupted:
      return std::string(kInterruptedText);
    case Kind::OutOfMemory:
      return std::string(kOutOfMemoryText);
    case Kind::Fault:
      return "engine fault: " + text_;
    case Kind::Exception:
    case Kind::Refused:
      break;
  }
  return text_;
}

std::string panic_message(const char* what) {
  if (what == nullptr || *what == '\0') return "the engine panicked";
  return std::string("the engine panicked: ") + what;
}

Engine::Engine(std::shared_ptr<HookState> hooks, uint64_t memory_limit, uint64_t stack_budget)
    : hooks_(std::move(hooks)), memory_limit_(memory_limit), stack_budget_(stack_budget) {}

Engine::~Engine() {
  // Jobs and kept rejections hold roots in the heap: they go before it.
  if (state_) {
    hooks_->jobs.clear();
    hooks_->rejections.clear();
  }
}

void Engine::poison(std::string text) {
  fault_text_ = std::move(text);
  if (!state_) return;
  hooks_->jobs.clear();
  hooks_->rejections.clear();
  state_.reset();
}

// The run protocol: every operation that runs engine code does its work inside it.
template <typename Work>
auto Engine::run(Work&& work) -> decltype(work()) {
  // 1. A faulted engine runs nothing.
  if (!state_) return zw::Err(fault_error());
  try {
    // 2. This engine's hooks are the innermost on this thread.
    EntryGuard entry(hooks_);
    Agent& agent = state_->agent.agent();
    // 3. The realm; the context stack must be empty.
    const vemla::Realm realm = state_->agent.get_realm_by_root(state_->realm);
    // 4. The agent prepared: stack base here, no termination, fresh countdowns, over-limit flag.
    agent.enter_from_host(zw::StackBudget::current());
    // 5. A context of the realm.
    agent.push_execution_context(vemla::ExecutionContext::realm_only(realm));
    // 6. The work, with its scoped roots released at its end; an uncaught throw's place becomes
    //    its position in the evaluated source.
    auto result = work();
    if (!result && result.error().thrown_at()) {
      Error placed = result.error();
      place_thrown(placed);
      result = zw::Err(std::move(placed));
    }
    vemla::bytecode::forget_throw_site(agent);
    // 7. Exactly the one context is left.
    agent.pop_execution_context();
    if (!agent.execution_context_stack().empty()) vemla::engine_fault("execution contexts left after a host call");
    // 8. ClearKeptObjects.
    if (agent.kept_alive) vemla::weak_ref::clear_kept_objects(agent);
    // 9-10. The hooks are left with the entry.
    return result;
  } catch (const vemla::EngineFault& fault) {
    // 11. A panic poisons this engine.
    poison(panic_message(fault.what()));
    return zw::Err(fault_error());
  } catch (const std::bad_alloc&) {
    poison(panic_message("memory allocation failed"));
    return zw::Err(Error::out_of_memory());
  }
}

void Engine::place_thrown(Error& error) {
  const std::optional<Error::ThrownAt> at = error.thrown_at();
  if (!at) return;
  error.set_thrown_at(std::nullopt);
  // The newest evaluation of that source (a source evaluated twice has two records anyway).
  for (size_t i = evaluations_.size(); i-- > 0;) {
    if (evaluations_[i] != at->source_code) continue;
    const std::string& text =
        vemla::scripts::script_records(state_->agent.agent()).source_code(vemla::SourceCode::from_id(at->source_code)).text;
    error.set_position(zw::SourceMap(text).position(at->offset), static_cast<uint32_t>(i + 1));
    return;
  }
}

void Engine::prepare_shared_data() { vemla::realm::prepare_realm_image(); }

zw::Result<std::unique_ptr<Engine>, Error> Engine::create(uint64_t memory_limit, uint64_t stack_budget,
                                                         std::shared_ptr<Host> host) {
  // 1. The hook state, entered.
  auto hooks = std::make_shared<HookState>(std::move(host));
  std::unique_ptr<Engine> engine(new Engine(hooks, memory_limit, stack_budget));
  try {
    EntryGuard entry(hooks);
    // 2-3. The agent and its default realm, rooted.
    engine->state_ = std::make_unique<State>();
    engine->state_->realm = vemla::realm::create_default_realm(engine->state_->agent);
  } catch (const vemla::EngineFault& fault) {
    return zw::Err(Error::fault(panic_message(fault.what())));
  } catch (const std::bad_alloc&) {
    return zw::Err(Error::out_of_memory());
  }
  // 4. The Base64 globals.
  auto defined = engine->run([&]() -> zw::Result<void, Error> {
    Agent& agent = engine->state_->agent.agent();
    GcScope gc = agent.heap().gc_scope();
    if (auto ok = define_base64_globals(agent, gc); !ok)
      vemla::engine_fault(ok.error() == "atob" ? "the global atob could not be defined" : "the global btoa could not be defined");
    return zw::Ok();
  });
  if (!defined) return zw::Err(defined.error());
  // 5. The heap limit and the stack budget.
  Agent& agent = engine->state_->agent.agent();
  engine->state_->agent.set_heap_limit(memory_limit != 0 ? std::optional<uint64_t>(memory_limit) : std::nullopt);
  if (stack_budget != 0) agent.stack.set_limit(stack_budget);
  return engine;
}

zw::Result<EmbedValue, Error> Engine::evaluate(std::string_view source, bool module) {
  return run([&]() -> zw::Result<EmbedValue, Error> {
    Agent& agent = state_->agent.agent();
    GcScope gc = agent.heap().gc_scope();
    vemla::NativeScope scope(agent.heap());
    // A module runs alone: this host refuses every import, so its first import fails its load
    // with TypeError "modules cannot be imported here". A module left waiting at a top-level
    // await answers undefined and goes on in the promise jobs.
    // The evaluation's number, and its source code record once one is made.
    vemla::scripts::ScriptRecords& records = vemla::scripts::script_records(agent);
    const size_t sources_before = records.source_code_count();
    evaluations_.push_back(0);
    const uint32_t number = static_cast<uint32_t>(evaluations_.size());
    if (module) {
      // The module's record is the first one its load makes.
      JsResult<Value> completion = vemla::modules::run_module_source(agent, gc, source);
      if (records.source_code_count() > sources_before) evaluations_.back() = static_cast<uint32_t>(sources_before + 1);
      return embed_value_of(agent, gc, completion);
    }
    auto parsed = vemla::script::parse_script_source(agent, source, agent.current_realm());
    if (!parsed) {
      Error error = error_of_thrown(agent, gc, vemla::script::diagnostics_error(agent, parsed.error()));
      const std::optional<uint32_t> offset = vemla::script::diagnostics_offset(parsed.error());
      if (error.kind() == Error::Kind::Exception && offset) error.set_position(zw::SourceMap(source).position(*offset), number);
      return zw::Err(std::move(error));
    }
    evaluations_.back() = records.script(*parsed).source_code.id();
    return embed_value_of(agent, gc, vemla::script::script_evaluation(agent, gc, *parsed));
  });
}

zw::Result<EmbedValue, Error> Engine::evaluate_host_code(std::string_view source) {
  return run([&]() -> zw::Result<EmbedValue, Error> {
    Agent& agent = state_->agent.agent();
    GcScope gc = agent.heap().gc_scope();
    vemla::NativeScope scope(agent.heap());
    auto parsed = vemla::script::parse_script_source(agent, source, agent.current_realm());
    if (!parsed) return zw::Err(error_of_thrown(agent, gc, vemla::script::diagnostics_error(agent, parsed.error())));
    vemla::bytecode::mark_host_source(agent, vemla::scripts::script_records(agent).script(*parsed).source_code.id());
    return embed_value_of(agent, gc, vemla::script::script_evaluation(agent, gc, *parsed));
  });
}

zw::Result<EmbedValue, Error> Engine::evaluate_compiled(const CompiledScript& script, bool host_code) {
  return run([&]() -> zw::Result<EmbedValue, Error> {
    Agent& agent = state_->agent.agent();
    GcScope gc = agent.heap().gc_scope();
    vemla::NativeScope scope(agent.heap());
    // A new script of this realm from the compiled form: nothing is parsed or compiled.
    const vemla::Script instance = script.snapshot_->instantiate(agent, agent.current_realm());
    if (host_code) {
      vemla::bytecode::mark_host_source(agent, vemla::scripts::script_records(agent).script(instance).source_code.id());
    }
    JsResult<Value> completion = vemla::script::script_evaluation(agent, gc, instance);
    return embed_value_of(agent, gc, completion);
  });
}

size_t CompiledScript::byte_size() const { return snapshot_->byte_size(); }

zw::Result<std::shared_ptr<const CompiledScript>, Error> CompiledScript::compile(std::string_view source) {
  // 1. A throwaway engine.
  auto engine = Engine::create(0, 0, std::make_shared<NoHost>());
  if (!engine) return zw::Err(engine.error());
  // 2-3. Parse the source as a script and export it.
  Engine& e = **engine;
  return e.run([&]() -> zw::Result<std::shared_ptr<const CompiledScript>, Error> {
    Agent& agent = e.state_->agent.agent();
    GcScope gc = agent.heap().gc_scope();
    vemla::NativeScope scope(agent.heap());
    const vemla::String text = vemla::String::from_str(agent.heap(), source);
    auto script = vemla::script::parse_script(agent, text, agent.current_realm());
    if (!script) {
      const JsError error = vemla::script::diagnostics_error(agent, script.error());
      return zw::Err(error_of_thrown(agent, gc, error));
    }
    auto exported = vemla::scripts::CompiledScript::export_script(agent, *script);
    if (!exported) return zw::Err(Error::refused(exported.error().display()));
    auto snapshot = std::make_shared<const vemla::scripts::CompiledScript>(std::move(*exported));
    return std::shared_ptr<const CompiledScript>(new CompiledScript(std::move(snapshot)));
  });
  // 4. The throwaway engine goes with `engine`.
}

zw::Result<EmbedValue, Error> Engine::call_with_bytes(std::string_view name, const std::vector<std::string>& arguments) {
  return run([&]() -> zw::Result<EmbedValue, Error> {
    Agent& agent = state_->agent.agent();
    vemla::Heap& heap = agent.heap();
    GcScope gc = heap.gc_scope();
    vemla::NativeScope scope(heap);
    // 1-2. A captured function, else the global property of the name.
    Value function;
    if (auto it = state_->captured.find(std::string(name)); it != state_->captured.end()) {
      function = it->second.get(heap);
    } else {
      JsResult<Value> v = global_property(agent, gc, name);
      if (!v) return zw::Err(error_of_thrown(agent, gc, v.error()));
      if (!vemla::operations_on_objects::is_callable(heap, *v)) return zw::Err(Error::not_a_function(std::string(name)));
      function = *v;
    }
    // 3. The arguments as strings, and the call with this = undefined.
    vemla::Scoped<> rooted(heap, function);
    std::vector<Value> values;
    values.reserve(arguments.size());
    for (const std::string& a : arguments) values.push_back(string_from_host_bytes(heap, a).value());
    JsResult<Value> completion = vemla::operations_on_objects::call(agent, rooted.get(heap), Value::undefined(), values, gc);
    // 4. The completion as a plain value.
    return embed_value_of(agent, gc, completion);
  });
}

zw::Result<bool, Error> Engine::capture_global_function(std::string_view name) {
  return run([&]() -> zw::Result<bool, Error> {
    Agent& agent = state_->agent.agent();
    vemla::Heap& heap = agent.heap();
    GcScope gc = heap.gc_scope();
    vemla::NativeScope scope(heap);
    JsResult<Value> v = global_property(agent, gc, name);
    if (!v) return zw::Err(error_of_thrown(agent, gc, v.error()));
    if (!vemla::operations_on_objects::is_callable(heap, *v)) return false;
    auto [it, inserted] = state_->captured.try_emplace(std::string(name), heap, *v);
    if (!inserted) {
      it->second.take(heap);
      it->second = vemla::Global(heap, *v);
    }
    return true;
  });
}

zw::Result<void, Error> Engine::register_function(std::string_view name, uint32_t host_index, uint32_t length, bool bytes) {
  // 1-2. A free slot.
  if (hooks_->slots.size() >= kMaxHostSlots)
    return zw::Err(Error::refused("more than " + std::to_string(kMaxHostSlots) + " host functions"));
  const size_t slot = hooks_->slots.size();
  // 3. The process-wide copy of the name.
  std::optional<std::string_view> interned;
  hooks_->host->for_the_process([&] { interned = intern_host_function_name(name); });
  if (!interned) return zw::Err(Error::refused("a host function name must be 1 to 64 bytes"));
  // 4-6. The function, defined on the global object.
  return run([&]() -> zw::Result<void, Error> {
    Agent& agent = state_->agent.agent();
    vemla::Heap& heap = agent.heap();
    GcScope gc = heap.gc_scope();
    vemla::NativeScope scope(heap);
    const auto refused = [&] { return zw::Err(Error::refused("the global " + std::string(name) + " cannot be defined")); };
    JsResult<vemla::BuiltinFunction> f = vemla::builtin_function::create_builtin_function(
        agent, host_slot_behaviour(slot), *interned, static_cast<uint8_t>(std::min(length, kMaxFunctionLength)));
    if (!f) return refused();
    vemla::PropertyDescriptor desc;
    desc.value = Value::heap(vemla::ValueTag::BuiltinFunction, f->id());
    desc.writable = true;
    desc.enumerable = true;
    desc.configurable = true;
    const vemla::Object global = vemla::realm::global_object(heap, agent.current_realm());
    JsResult<bool> ok = vemla::internal_define_own_property(agent, global, vemla::PropertyKey::from_str(heap, name), desc, gc);
    if (!ok || !*ok) return refused();
    hooks_->slots.push_back(HostSlot{host_index, bytes});
    return zw::Ok();
  });
}

bool Engine::has_pending_job() const { return state_ && !hooks_->jobs.empty(); }

zw::Result<bool, Error> Engine::run_pending_job() {
  // 1. The oldest job.
  std::optional<vemla::Job> job;
  if (!hooks_->jobs.empty()) {
    job.emplace(std::move(hooks_->jobs.front()));
    hooks_->jobs.pop_front();
  }
  // 2. A faulted engine drops it.
  if (!state_) return zw::Err(fault_error());
  if (!job) return false;
  // 3. Run it.
  return run([&]() -> zw::Result<bool, Error> {
    Agent& agent = state_->agent.agent();
    GcScope gc = agent.heap().gc_scope();
    vemla::NativeScope scope(agent.heap());
    JsResult<void> ran = job->run(agent, gc);
    if (!ran) return zw::Err(error_of_thrown(agent, gc, ran.error()));
    return true;
  });
}

zw::Result<Engine::Rejections, Error> Engine::take_unhandled_rejections() {
  if (!state_) return zw::Err(fault_error());
  Rejections out;
  out.untracked = hooks_->untracked_rejections;
  hooks_->untracked_rejections = 0;
  if (hooks_->rejections.empty()) return out;
  std::vector<TrackedRejection> kept = std::move(hooks_->rejections);
  hooks_->rejections.clear();
  return run([&]() -> zw::Result<Rejections, Error> {
    Agent& agent = state_->agent.agent();
    vemla::Heap& heap = agent.heap();
    GcScope gc = heap.gc_scope();
    // Every promise is let go, also when a reason's text stops the run.
    std::optional<Error> stopped;
    for (TrackedRejection& r : kept) {
      const Value promise = r.promise.take(heap);
      // Reported (or let go) once: a handler it gets later is no news to the tracker.
      vemla::promise_abstract_operations::promise_data(
          heap, vemla::promise_abstract_operations::promise_of(promise))
          .handled = true;
      if (stopped) continue;
      vemla::NativeScope scope(heap);
      vemla::Scoped<> reason(heap, vemla::promise_abstract_operations::promise_result(
                                       heap, vemla::promise_abstract_operations::promise_of(promise)));
      Error e = error_of_thrown(agent, gc, vemla::JsError::thrown(reason.get(heap)));
      if (e.kind() != Error::Kind::Exception) {
        stopped = std::move(e);
        continue;
      }
      e.set_thrown_at(std::nullopt);
      if (r.source_code != 0) {
        e.set_thrown_at(Error::ThrownAt{r.source_code, r.offset});
        place_thrown(e);
      }
      out.errors.push_back(std::move(e));
    }
    if (stopped) return zw::Err(std::move(*stopped));
    return std::move(out);
  });
}

uint64_t Engine::memory_used() {
  if (!state_) return 0;
  try {
    EntryGuard entry(hooks_);
    // What the heap limit counts, not the host's count alone: array elements live in blocks and
    // page mappings of their own, outside the host's allocator.
    return state_->agent.memory_in_use();
  } catch (...) {
    return 0;
  }
}

zw::Result<void, Error> Engine::set_memory_limit(uint64_t bytes) {
  memory_limit_ = bytes;
  if (!state_) return zw::Err(fault_error());
  EntryGuard entry(hooks_);
  state_->agent.set_heap_limit(bytes != 0 ? std::optional<uint64_t>(bytes) : std::nullopt);
  return zw::Ok();
}

zw::Result<void, Error> Engine::set_out_of_memory_fatal(bool fatal) {
  if (!state_) return zw::Err(fault_error());
  EntryGuard entry(hooks_);
  state_->agent.agent().out_of_memory_fatal = fatal;
  return zw::Ok();
}

zw::Result<void, Error> Engine::collect_garbage() {
  if (!state_) return zw::Err(fault_error());
  try {
    EntryGuard entry(hooks_);
    state_->agent.gc();
  } catch (const vemla::EngineFault& fault) {
    poison(panic_message(fault.what()));
    return zw::Err(fault_error());
  }
  return zw::Ok();
}

zw::Result<void, Error> Engine::panic_for_tests(const char* message) {
  return run([&]() -> zw::Result<void, Error> { vemla::engine_fault(message); });
}

}  // namespace vemla_embed
