// The test globals of vemla-run.

#include "test_host.h"

#include <cstdio>
#include <ctime>
#include <span>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla_run {

using namespace vemla;

namespace {

// A missing argument reads as undefined, as it does for a script function.
Value arg(std::span<const Value> args, size_t i) { return i < args.size() ? args[i] : Value::undefined(); }

// Lone surrogates have no UTF-8 form, so the conversion is lossy and the text is fit for output
// and source text, not for comparing strings.
std::string text_of(Agent& agent, String s) { return s.to_string_lossy(agent.heap()); }

// Defines a writable, configurable, non-enumerable data property (the built-ins' attributes).
JsResult<void> define(Agent& agent, GcScope& gc, Object o, std::string_view name, Value v) {
  PropertyDescriptor desc;
  desc.value = v;
  desc.writable = true;
  desc.enumerable = false;
  desc.configurable = true;
  JsResult<bool> ok = internal_define_own_property(agent, o, PropertyKey::from_str(agent.heap(), name), desc, gc);
  if (!ok) return zw::Err(ok.error());
  return zw::Ok();
}

// Creates the function object for `fn` in the current realm and defines it on `o` under the same
// name it carries. `length` is the function's own length property, not a limit on the arguments
// passed.
JsResult<void> define_function(Agent& agent, GcScope& gc, Object o, std::string_view name, BuiltinFn fn, uint8_t length) {
  static_assert(sizeof(BuiltinBehaviour) > 0);
  // Behaviours outlive every realm: one static entry per function.
  JsResult<BuiltinFunction> f = [&]() -> JsResult<BuiltinFunction> {
    if (fn == nullptr) return zw::Err(agent.throw_exception(ErrorKind::TypeError, "no behaviour"));
    // The entries are held by pointer so that their addresses stay the same when the vector grows;
    // functions created earlier may still refer to them.
    static thread_local std::vector<std::unique_ptr<BuiltinBehaviour>> behaviours;
    // Another realm installing the same function finds the entry here, so the list grows with the
    // number of distinct functions and not with the number of realms.
    for (const auto& b : behaviours)
      if (b->fn == fn) return builtin_function::create_builtin_function(agent, *b, name, length);
    behaviours.push_back(std::make_unique<BuiltinBehaviour>(BuiltinBehaviour{fn, false}));
    return builtin_function::create_builtin_function(agent, *behaviours.back(), name, length);
  }();
  if (!f) return zw::Err(f.error());
  return define(agent, gc, o, name, Value::heap(ValueTag::BuiltinFunction, f->id()));
}

// print(...values): the values' ToString, separated by spaces, on one line of standard output.
JsResult<Value> print(Agent& agent, Value, std::span<const Value> args, std::optional<Object>, GcScope& gc) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    // ToString can run script and can throw, for instance on a symbol. The line is written only
    // after the last conversion, so a throw leaves no partial output.
    JsResult<String> s = type_conversion::to_string(agent, args[i], gc);
    if (!s) return zw::Err(s.error());
    if (i) line += ' ';
    line += text_of(agent, *s);
  }
  // print(1, "a") writes "1 a", and print() without arguments writes an empty line.
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushed per call so that the output is already out if the run is ended later, and keeps its
  // order relative to messages on stderr.
  std::fflush(stdout);
  return Value::undefined();
}

// $262.evalScript(text): runs text as a script of the realm $262 belongs to.
JsResult<Value> eval_script(Agent& agent, Value, std::span<const Value> args, std::optional<Object>, GcScope& gc) {
  // Without an argument the text is "undefined", which runs as a script like any other.
  JsResult<String> s = type_conversion::to_string(agent, arg(args, 0), gc);
  if (!s) return zw::Err(s.error());
  const std::string text = text_of(agent, *s);
  return script::run_script(agent, gc, text);
}

// $262.gc(): a full collection.
JsResult<Value> collect(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Realm realm = agent.current_realm();
  agent.gc(gc, std::span<Realm>(&realm, 1));
  return Value::undefined();
}

// $262.detachArrayBuffer(buffer): DetachArrayBuffer(buffer), as an embedder may.
JsResult<Value> detach_array_buffer(Agent& agent, Value, std::span<const Value> args, std::optional<Object>, GcScope&) {
  const Value buffer = args.empty() ? Value::undefined() : args[0];
  // The tag must be checked before from_id below, which takes a bare heap id and not the value's
  // type. A missing argument is undefined and ends in the same TypeError.
  if (buffer.tag() != ValueTag::ArrayBuffer) {
    return zw::Err(agent.throw_exception(ErrorKind::TypeError, "detachArrayBuffer: not an ArrayBuffer"));
  }
  if (auto ok = array_buffer::detach(agent, ArrayBuffer::from_id(buffer.heap_id())); !ok) return zw::Err(ok.error());
  return Value::null();
}

JsResult<Value> make_262(Agent& agent, GcScope& gc);

// $262.createRealm(): a new default realm with its own test globals; answers its $262.
JsResult<Value> create_realm(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Realm realm = realm::create_realm(agent);
  // The new realm has to be the current one from here on: install_test_globals and make_262 take
  // their global object from agent.current_realm(). Each way out below must pop this context
  // again, or the caller would go on in the wrong realm.
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  realm::set_realm_global_object(agent, realm, std::nullopt, std::nullopt);
  JsResult<Object> bound = realm::set_default_global_bindings(agent, realm);
  if (!bound) {
    agent.pop_execution_context();
    return zw::Err(bound.error());
  }
  JsResult<void> installed = install_test_globals(agent, gc);
  JsResult<Value> result = Value::undefined();
  if (!installed) {
    result = zw::Err(installed.error());
  } else {
    const Object global = realm::global_object(agent.heap(), realm);
    // The object was just defined on the new global by install_test_globals; reading it back
    // spares that function a second result.
    result = operations_on_objects::get(agent, global, PropertyKey::from_static_str(agent.heap(), "$262"), gc);
  }
  agent.pop_execution_context();
  return result;
}

// Builds the $262 object of the current realm. Its createRealm leads back here through
// install_test_globals, once per call from script, so each realm gets an object of its own.
JsResult<Value> make_262(Agent& agent, GcScope& gc) {
  Heap& heap = agent.heap();
  JsResult<Object> o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!o) return zw::Err(o.error());
  NativeScope scope(heap);
  // The definitions below allocate and are handed the gc scope, so the object is kept in a root
  // and self() reads it afresh for each of them. Do not hold a plain Object across these calls.
  Scoped<> rooted(heap, o->value());
  auto self = [&] { return *Object::try_from_value(rooted.get(heap)); };
  const Object global = realm::global_object(heap, agent.current_realm());
  if (auto ok = define(agent, gc, self(), "global", global.value()); !ok) return zw::Err(ok.error());
  if (auto ok = define_function(agent, gc, self(), "createRealm", &create_realm, 0); !ok) return zw::Err(ok.error());
  if (auto ok = define_function(agent, gc, self(), "evalScript", &eval_script, 1); !ok) return zw::Err(ok.error());
  if (auto ok = define_function(agent, gc, self(), "gc", &collect, 0); !ok) return zw::Err(ok.error());
  if (auto ok = define_function(agent, gc, self(), "detachArrayBuffer", &detach_array_buffer, 1); !ok)
    return zw::Err(ok.error());
  return rooted.get(heap);
}

}  // namespace

// localtime_r is not required to read the TZ setting itself, so it is loaded once before the first
// offset is asked for.
TestHooks::TestHooks() { tzset(); }

// Processor time of the whole process, all threads together, in seconds: 2 s and 500,000,000 ns
// give 2.5. Time spent sleeping does not count. run_engine adds the timeout to this value to get
// its processor deadline, so both must use the same clock.
double TestHooks::process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int32_t TestHooks::local_time_zone_offset(int64_t epoch_seconds) {
  // time_t is 64-bit here; an instant the C library cannot convert counts as UTC.
  return zone_offsets.offset_at(epoch_seconds, [](int64_t seconds) {
    // The result is in seconds east of UTC, so a zone one hour ahead gives 3600. The instant
    // decides whether daylight saving time applies.
    const time_t t = static_cast<time_t>(seconds);
    struct tm fields {};
    return localtime_r(&t, &fields) == nullptr ? 0 : static_cast<int32_t>(fields.tm_gmtoff);
  });
}

// Works on the current realm, so the caller must have pushed that realm's execution context first,
// as run_engine and create_realm do.
JsResult<void> install_test_globals(Agent& agent, GcScope& gc) {
  Heap& heap = agent.heap();
  const Object global = realm::global_object(heap, agent.current_realm());
  if (auto ok = define_function(agent, gc, global, "print", &print, 1); !ok) return ok;
  JsResult<Value> o = make_262(agent, gc);
  if (!o) return zw::Err(o.error());
  return define(agent, gc, global, "$262", *o);
}

void TestHooks::promise_rejection_tracker(Agent& agent, Value promise, PromiseRejectionOperation op) {
  Heap& heap = agent.heap();
  if (op == PromiseRejectionOperation::Reject) {
    // Appended in order of rejection; run_engine reports the front entry. The Global keeps the
    // promise reachable until then, even if the script has dropped it.
    unhandled_rejections.emplace_back(heap, promise);
    return;
  }
  // The other operation means that a handler was added after the rejection, so the promise no
  // longer counts as unhandled. A promise that is not in the list changes nothing.
  for (auto it = unhandled_rejections.begin(); it != unhandled_rejections.end(); ++it) {
    if (it->get(heap) == promise) {
      it->take(heap);
      // Erasing invalidates the iterator, hence the return straight after it.
      unhandled_rejections.erase(it);
      return;
    }
  }
}

// Must run while the heap still exists, since each root is handed back to it. In run_engine the
// hooks are declared before the agent and so outlive it, which is why this is called explicitly at
// the end and not left to a destructor.
void TestHooks::drop_rejections(Heap& heap) {
  for (Global& g : unhandled_rejections) g.take(heap);
  unhandled_rejections.clear();
}

std::string describe_thrown(Agent& agent, GcScope& gc, const JsError& error) {
  Heap& heap = agent.heap();
  // An engine error carries a kind and a message instead of a thrown value, so no property is read
  // and no script runs.
  if (error.is_engine_error()) return std::string(error_kind_name(error.kind)) + ": " + agent.error_message(error);
  const Value v = error.value;
  if (std::optional<Object> o = Object::try_from_value(v)) {
    NativeScope scope(heap);
    // The property reads below can run getters, so the thrown object is rooted and read again for
    // each of them.
    Scoped<> rooted(heap, v);
    auto text_property = [&](std::string_view key) -> std::string {
      JsResult<Value> p = operations_on_objects::get(agent, *Object::try_from_value(rooted.get(heap)),
                                                     PropertyKey::from_str(heap, key), gc);
      // A getter that throws while the error is being described yields empty text; the second
      // error is not reported.
      if (!p) return "";
      return text_of(agent, type_conversion::string_repr(agent, *p, gc));
    };
    std::string name = text_property("name");
    // An error class of the script's own without a name property: its constructor's name.
    if (name == "undefined") {
      JsResult<Value> c = operations_on_objects::get(agent, *Object::try_from_value(rooted.get(heap)),
                                                     PropertyKey::from_static_str(heap, "constructor"), gc);
      if (c && c->is_object()) {
        JsResult<Value> n = operations_on_objects::get(agent, *Object::try_from_value(*c), PropertyKey::from_static_str(heap, "name"), gc);
        if (n && n->is_string()) name = text_of(agent, *String::try_from(*n));
      }
    }
    std::string message = text_property("message");
    return name + ": " + message;
  }
  // Thrown primitives have no name or message: `throw 1` gives "Uncaught 1".
  return "Uncaught " + text_of(agent, type_conversion::string_repr(agent, v, gc));
}

}  // namespace vemla_run
