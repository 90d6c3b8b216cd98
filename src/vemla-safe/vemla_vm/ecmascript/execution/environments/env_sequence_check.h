/*
 * Each operation is read as an operation number, a record number and a name, then applied twice:
 * to the engine's record, and to a std::map that holds what the record should contain. Results and
 * errors are compared as text, so the wording of a message counts as much as its kind. The size of
 * the real binding map is then compared with the model, which also covers operations whose own
 * result is dropped. A collection changes handles, so the record handles are read back from the
 * pushed context and names are made anew for each operation.
 */
#pragma once
// A checker for tests and the fuzz target (never linked into the engine): decodes bytes into a
// sequence of create / initialize / set / get / delete / has operations on a declarative, a
// function and a module record, with collections in between, runs them on the real records and
// on a small model of the binding rules, and answers the first disagreement ("" when none).

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"

namespace vemla::env_check {

// An empty value stands for a binding that was created but not yet initialized. The strict flag
// matters only when is_mutable is false: it makes an assignment from sloppy code fail as well.
struct ModelBinding {
  std::optional<int64_t> value;
  bool strict = false, is_mutable = true, deletable = false;
};
using ModelRecord = std::map<std::string, ModelBinding>;

inline std::string run_sequence(std::span<const uint8_t> bytes) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  // The names: inline ones (up to seven bytes, one of exactly seven) and heap ones (from eight).
  static const char* const kNames[] = {"a", "b", "n2", "seven77", "eight888", "a_heap_name", "another_heap_name",
                                       "x", "yy", "zzz", "w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7",
                                       "longer_name_0", "longer_name_1", "longer_name_2", "imp"};
  constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);
  auto name_value = [&](const std::string& s) {
    // A heap name is allocated again at each use, because a string value kept across a collection
    // could name a moved string.
    if (auto v = Value::try_from_str(s)) return *v;
    return Value::heap(ValueTag::String, a.heap().alloc_str(s).id());
  };
  // The chain declarative -> function -> module, rooted by a context.
  ModuleEnvironment m = new_module_environment(a, {});
  Value f = Value::heap(ValueTag::Object, a.heap().create_object(ObjectShape::from_id(1), {}).id());
  FunctionEnvironment fe = new_function_environment(a, f, FunctionThisMode::NonLexical, Value(), Environment(m));
  DeclarativeEnvironment d = a.environments().new_declarative_environment(Environment(fe));
  // The import exists only in the module record and never enters the model, so the operations
  // below treat the name "imp" as a special case.
  module_environment::create_import_binding(a, m, name_value("imp"), SourceTextModule::from_id(1), name_value("target"));
  ExecutionContext c = ExecutionContext::realm_only(Realm());
  c.ecmascript_code = ECMAScriptCodeEvaluationState{};
  // The context must hold the innermost record: the collection step finds the other two by
  // following outer links from here.
  c.ecmascript_code->lexical_environment = Environment(d);
  a.push_execution_context(c);
  ModelRecord model[3];  // declarative, function, module

  auto error_text = [&](const JsError& e) { return std::string(error_kind_name(e.kind)) + ": " + a.error_message(e); };
  // Puts the name in place of the first {} of the pattern, which must contain one.
  auto fmt = [](const char* pattern, const std::string& n) {
    std::string p(pattern);
    size_t at = p.find("{}");
    return p.substr(0, at) + n + p.substr(at + 2);
  };

  size_t i = 0;
  // Past the end of the input this answers 0, so an operation cut short still runs with zeros for
  // its missing bytes.
  auto next = [&]() -> uint8_t { return i < bytes.size() ? bytes[i++] : 0; };
  while (i < bytes.size()) {
    // Bytes 0, 0, 22, 1 decode to: create, on the declarative record, the name with index 22 % 22
    // = 0, which is "a", deletable because the last byte is odd.
    const uint8_t op = next() % 8;
    const int which = next() % 3;
    const std::string n = kNames[next() % kNameCount];
    // Other records never get this name, so the cases below may test the name without testing the
    // record again.
    if (n == "imp" && which != 2) continue;
    const Value name = name_value(n);
    ModelRecord& rec = model[which];
    const Environment env = which == 0 ? Environment(d) : which == 1 ? Environment(fe) : Environment(m);
    // Get and delete have no form that takes an Environment, so they need the declarative record
    // that holds the bindings of a function or module record.
    const DeclarativeEnvironment own = which == 0 ? d : which == 1 ? a.environments().get(fe).declarative : a.environments().get(m).declarative;
    const bool present = rec.count(n) != 0 || (which == 2 && n == "imp");
    const std::string where = " (op " + std::to_string(op) + " on record " + std::to_string(which) + " name " + n + ")";
    switch (op) {
      case 0: {  // CreateMutableBinding of an absent name.
        // The name must be absent for this call. Leaving here also leaves the deletable byte
        // unread, so it becomes the start of the next operation.
        if (present) break;
        const bool deletable = next() & 1;
        GcScope gc = a.heap().gc_scope();
        (void)environment::create_mutable_binding(a, env, name, deletable, gc);
        rec[n] = ModelBinding{std::nullopt, false, true, deletable};
        break;
      }
      case 1: {  // CreateImmutableBinding (replaces an existing binding).
        if (which == 2 && n == "imp") break;
        (void)environment::create_immutable_binding(a, env, name);
        // Replacing drops the old value too: a mutable binding that held 5 becomes an
        // uninitialized constant.
        rec[n] = ModelBinding{std::nullopt, true, false, false};
        break;
      }
      case 2: {  // InitializeBinding of a present name.
        // Only existence is required, so a second initialization overwrites the value, even that
        // of an immutable binding.
        if (!present || n == "imp") break;
        const int64_t v = next();
        GcScope gc = a.heap().gc_scope();
        (void)environment::initialize_binding(a, env, name, Value::integer(v), gc);
        rec[n].value = v;
        break;
      }
      case 3: {  // SetMutableBinding.
        const int64_t v = next();
        // A module record takes no strict argument and behaves as strict code, so no byte is read
        // for it.
        const bool strict = which == 2 ? true : (next() & 1) != 0;
        std::string expected;
        if (which == 2 && n == "imp") {
          expected = fmt("TypeError: Cannot assign to immutable binding '{}'.", n);
        } else if (!present) {
          if (strict) {
            expected = fmt(which == 1 ? "ReferenceError: Could not set mutable binding '{}'."
                                      : "ReferenceError: Cannot assign to nonexisting binding '{}'.", n);
          } else {
            // A sloppy assignment to an absent name creates the binding, already initialized,
            // mutable and deletable.
            rec[n] = ModelBinding{v, false, true, true};
          }
        } else {
          ModelBinding& b = rec[n];
          // This test comes first: assigning to a constant before its initialization is a
          // ReferenceError, not a TypeError.
          if (!b.value) expected = fmt("ReferenceError: Identifier '{}' has not been initialized.", n);
          else if (b.is_mutable) b.value = v;
          else if (strict || b.strict) expected = fmt("TypeError: invalid assignment to const '{}'", n);
        }
        GcScope gc = a.heap().gc_scope();
        JsResult<void> r = environment::set_mutable_binding(a, env, name, Value::integer(v), strict, gc);
        // Success is the empty text, so it matches an expected text that no rule has filled in.
        const std::string got = r ? "" : error_text(r.error());
        if (got != expected) return "set: got \"" + got + "\", model \"" + expected + "\"" + where;
        break;
      }
      case 4: {  // GetBindingValue of a present name.
        if (!present) break;
        std::string got, expected;
        if (which == 2) {
          std::optional<Value> v = module_environment::get_binding_value(a, m, name);
          got = v ? std::to_string(v->integer_value()) : "uninitialized";
          // The import is tested before rec[n] is touched, since indexing the map would insert an
          // entry and upset the count check.
          expected = n == "imp" || !rec[n].value ? "uninitialized" : std::to_string(*rec[n].value);
        } else {
          JsResult<Value> v = declarative_environment::get_binding_value(a, own, name);
          got = v ? std::to_string(v->integer_value()) : error_text(v.error());
          expected = rec[n].value ? std::to_string(*rec[n].value)
                                  : fmt("ReferenceError: Could not get value of binding '{}': binding is uninitialized.", n);
        }
        if (got != expected) return "get: got \"" + got + "\", model \"" + expected + "\"" + where;
        break;
      }
      case 5: {  // DeleteBinding of a present name (declarative and function records).
        if (!present || which == 2) break;
        const bool got = declarative_environment::delete_binding(a, own, name);
        // Read before the erase, which destroys the entry. A binding that is not deletable stays
        // in the model and must stay in the record.
        const bool expected = rec[n].deletable;
        if (expected) rec.erase(n);
        if (got != expected) return "delete: got " + std::to_string(got) + where;
        break;
      }
      case 6: {  // HasBinding.
        GcScope gc = a.heap().gc_scope();
        // The result can be dereferenced directly because none of these three record kinds leads
        // to an object lookup that could throw.
        const bool got = *environment::has_binding(a, env, name, gc);
        if (got != present) return "has: got " + std::to_string(got) + where;
        break;
      }
      default: {  // A collection moves strings and records; the context gives the new handles.
        GcScope gc = a.heap().gc_scope();
        a.gc(gc, {});
        Environment lexical = a.current_lexical_environment();
        // The order matters: each handle is found through the one before it, from the context's
        // environment outward to the module.
        d = lexical.as_declarative();
        fe = environment::get_outer_env(a, lexical).as_function();
        m = environment::get_outer_env(a, Environment(fe)).as_module();
        break;
      }
    }
    // The record holds exactly the model's bindings.
    const DeclarativeEnvironment own_now =
        which == 0 ? d : which == 1 ? a.environments().get(fe).declarative : a.environments().get(m).declarative;
    // The declarative handle is looked up again above because the one taken before the switch is
    // stale after a collection.
    if (a.environments().get(own_now).bindings.size() != rec.size()) return "binding count differs" + where;
  }
  return "";
}

}  // namespace vemla::env_check
