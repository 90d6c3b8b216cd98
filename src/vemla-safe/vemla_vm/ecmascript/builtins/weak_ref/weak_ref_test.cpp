// WeakRef and FinalizationRegistry through the realm's constructors and prototype methods.
#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_ref/weak_ref.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/finalization_registry/finalization_registry.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

class WeakRefTest : public RealmTest {
 protected:
  Intrinsics in() { return current_intrinsics(agent); }
  Object ctor(BuiltinFunction f) { return Object::make(ValueTag::BuiltinFunction, f.id()); }
  JsResult<Value> construct(BuiltinFunction f, std::vector<Value> args) {
    return function_object::construct(agent, ctor(f), args, std::nullopt, gc);
  }
  JsResult<Value> call(BuiltinFunction f, std::vector<Value> args) {
    return function_object::call(agent, ctor(f), Value::undefined(), args, gc);
  }
  // proto[name](...args) with `self` as this.
  JsResult<Value> method(Object proto, std::string_view name, Value self, std::vector<Value> args) {
    auto m = internal_get(agent, proto, key(name), proto.value(), gc);
    EXPECT_TRUE(m && m->is_function()) << name;
    return function_object::call(agent, Object::from_value(*m), self, args, gc);
  }
  JsResult<Value> deref(Value ref) { return method(Object::ordinary(in().weak_ref_prototype()), "deref", ref, {}); }
  JsResult<Value> reg(Value registry, std::vector<Value> args) {
    return method(Object::ordinary(in().finalization_registry_prototype()), "register", registry, args);
  }
  JsResult<Value> unreg(Value registry, std::vector<Value> args) {
    return method(Object::ordinary(in().finalization_registry_prototype()), "unregister", registry, args);
  }
  Value registered_symbol(std::string_view key_text) {
    Value k = str(key_text);
    Symbol s = symbols::create(heap, *String::try_from(k));
    agent.global_symbol_registry.add(k, s);
    return Value::heap(ValueTag::Symbol, s.id());
  }
  Value registry() {
    Object cb = returning("cleanup", Value::undefined());
    auto r = construct(in().finalization_registry_constructor(), {cb.value()});
    EXPECT_TRUE(r) << error_of(r);
    return *r;
  }
};

TEST_F(WeakRefTest, WeakRefTargetsAndErrors) {
  struct Case {
    Value target;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {object().value(), ""},
      {symbol(), ""},
      {Value::heap(ValueTag::Symbol, Heap::well_known(WellKnownSymbol::Iterator).id()), ""},
      {registered_symbol("x"), "TypeError: Symbol(x) is not a non-null object or unique symbol"},
      {Value::integer(1), "TypeError: 1 is not a non-null object or unique symbol"},
      {Value::undefined(), "TypeError: undefined is not a non-null object or unique symbol"},
  };
  for (const Case& c : cases) {
    auto r = construct(in().weak_ref_constructor(), {c.target});
    if (c.error.empty()) {
      ASSERT_TRUE(r) << error_of(r);
      EXPECT_EQ(r->tag(), ValueTag::WeakRef);
      EXPECT_EQ(*deref(*r), c.target);
    } else {
      EXPECT_EQ(error_of(r), c.error);
    }
  }
  EXPECT_EQ(error_of(call(in().weak_ref_constructor(), {object().value()})),
            "TypeError: calling a builtin WeakRef constructor without new is forbidden");
  EXPECT_EQ(error_of(deref(object().value())), "TypeError: Receiver of WeakRef.deref call is not a WeakRef");
}

TEST_F(WeakRefTest, KeptUntilTheEvaluationEndsThenCleared) {
  NativeScope scope(heap);
  auto made = construct(in().weak_ref_constructor(), {object().value()});
  ASSERT_TRUE(made);
  Scoped<> ref(heap, *made);
  EXPECT_TRUE(agent.kept_alive);
  // Nothing else refers to the target: the kept mark holds it through a collection.
  collect(gc);
  EXPECT_TRUE(deref(ref.get(heap))->is_object());
  // The evaluation ends: the target is held weakly again and goes with the next collection.
  weak_ref::clear_kept_objects(agent);
  EXPECT_FALSE(agent.kept_alive);
  collect(gc);
  EXPECT_TRUE(deref(ref.get(heap))->is_undefined());
  EXPECT_FALSE(agent.kept_alive);
}

TEST_F(WeakRefTest, RegistryConstructorErrors) {
  EXPECT_EQ(error_of(construct(in().finalization_registry_constructor(), {})),
            "TypeError: cleanupCallback is not a function");
  EXPECT_EQ(error_of(construct(in().finalization_registry_constructor(), {object().value()})),
            "TypeError: cleanupCallback is not a function");
  Object cb = returning("f", Value::undefined());
  EXPECT_EQ(error_of(call(in().finalization_registry_constructor(), {cb.value()})),
            "TypeError: FinalizationRegistry Constructor requires 'new'");
  Value r = *construct(in().finalization_registry_constructor(), {cb.value()});
  EXPECT_EQ(r.tag(), ValueTag::FinalizationRegistry);
  EXPECT_EQ(finalization_registry::cleanup_callback(heap, FinalizationRegistry::from_id(r.heap_id())), cb.value());
}

TEST_F(WeakRefTest, RegisterChecksInOrder) {
  Value r = registry();
  Value o = object().value();
  struct Case {
    Value self;
    std::vector<Value> args;
    std::string error;
  };
  const Case cases[] = {
      {object().value(), {o, Value::integer(1)}, "TypeError: Expected this to be FinalizationRegistry"},
      {r, {o, o}, "TypeError: target cannot be the held value"},
      {r, {o, Value::integer(1), Value::integer(5)}, "TypeError: unregisterToken must be undefined, object, or a symbol"},
      {r, {Value::integer(1), Value::integer(1)}, "TypeError: expected target to be an object or symbol"},
      {r, {registered_symbol("k"), Value::integer(1)}, "TypeError: expected target to be an object or symbol"},
      {r, {Value::integer(1), Value::integer(1), Value::integer(5)}, "TypeError: expected target to be an object or symbol"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(reg(c.self, c.args)), c.error) << c.error;
  // Nothing was stored by a refused call.
  EXPECT_EQ(finalization_registry::registration_count(heap, FinalizationRegistry::from_id(r.heap_id())), 0u);
  EXPECT_EQ(error_of(unreg(r, {Value::undefined()})), "TypeError: unregisterToken must be undefined, object, or a symbol");
  EXPECT_EQ(error_of(unreg(object().value(), {o})), "TypeError: Expected this to be FinalizationRegistry");
}

TEST_F(WeakRefTest, OneCellPerTargetOneTargetPerToken) {
  NativeScope scope(heap);
  Scoped<> r(heap, registry());
  Scoped<> o(heap, object().value());
  Scoped<> t(heap, object().value());
  Scoped<> a(heap, object().value());
  Scoped<> b(heap, symbol());
  auto cell = [&] {
    return finalization_registry::cell_of(heap, FinalizationRegistry::from_id(r.get(heap).heap_id()), o.get(heap).raw());
  };
  // register(o, 1, t); unregister(t) is true once.
  ASSERT_TRUE(reg(r.get(heap), {o.get(heap), Value::integer(1), t.get(heap)})->is_undefined());
  EXPECT_EQ(*unreg(r.get(heap), {t.get(heap)}), Value::boolean(true));
  EXPECT_EQ(*unreg(r.get(heap), {t.get(heap)}), Value::boolean(false));
  EXPECT_FALSE(cell());
  // register(o, 1, a) then register(o, 2, b): one cell holding 2, named by both tokens.
  ASSERT_TRUE(reg(r.get(heap), {o.get(heap), Value::integer(1), a.get(heap)}));
  ASSERT_TRUE(reg(r.get(heap), {o.get(heap), Value::integer(2), b.get(heap)}));
  EXPECT_EQ(cell(), Value::integer(2));
  collect(gc);
  EXPECT_EQ(cell(), Value::integer(2));
  EXPECT_EQ(*unreg(r.get(heap), {a.get(heap)}), Value::boolean(true));
  EXPECT_FALSE(cell());
  EXPECT_EQ(*unreg(r.get(heap), {b.get(heap)}), Value::boolean(false));
  // A later registration with the same token moves the token to the new target.
  Scoped<> p(heap, object().value());
  ASSERT_TRUE(reg(r.get(heap), {o.get(heap), Value::integer(3), a.get(heap)}));
  ASSERT_TRUE(reg(r.get(heap), {p.get(heap), Value::integer(4), a.get(heap)}));
  EXPECT_EQ(*unreg(r.get(heap), {a.get(heap)}), Value::boolean(true));
  EXPECT_EQ(cell(), Value::integer(3));
}

TEST_F(WeakRefTest, DeadTargetsLeaveOnlyTheirHeldValues) {
  // With cleanup jobs able to run, a dead target's held value waits; a token-only entry adds none.
  hooks.run_cleanups = true;
  NativeScope scope(heap);
  Scoped<> r(heap, registry());
  Scoped<> token(heap, object().value());
  ASSERT_TRUE(reg(r.get(heap), {object().value(), str("held value"), token.get(heap)}));
  collect(gc);
  FinalizationRegistry fr = FinalizationRegistry::from_id(r.get(heap).heap_id());
  std::vector<Value> waiting = finalization_registry::take_waiting(heap, fr);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(text(waiting[0]), "held value");
  EXPECT_EQ(finalization_registry::registration_count(heap, fr), 0u);
  EXPECT_EQ(*unreg(r.get(heap), {token.get(heap)}), Value::boolean(false));
  // A token that dies before its target drops its entry; the cell stays.
  Scoped<> target(heap, object().value());
  ASSERT_TRUE(reg(r.get(heap), {target.get(heap), Value::integer(7), object().value()}));
  collect(gc);
  fr = FinalizationRegistry::from_id(r.get(heap).heap_id());
  EXPECT_EQ(finalization_registry::registration_count(heap, fr), 1u);
  EXPECT_EQ(finalization_registry::cell_of(heap, fr, target.get(heap).raw()), Value::integer(7));
  hooks.run_cleanups = false;
}

// Cleanup jobs from script: the collection queues one job per registry with dead cells, in the
// registries' order; a registry whose job has not run gets no second one; a callback that throws
// gives the values not yet passed back and queues exactly one new job; a host that drops cleanup
// jobs never calls a callback and keeps no held value.
class CleanupJobs : public WeakRefTest {
 protected:
  std::string run(const std::string& source) {
    auto r = script::run_script(agent, gc, source);
    if (!r) return error_of(r);
    return "";
  }
  std::string log() {
    auto l = script::run_script(agent, gc, "log.join(' ')");
    return l && l->is_string() ? text(*l) : "(no log)";
  }
  size_t queued() { return hooks.queued_job_count(); }
};

TEST_F(CleanupJobs, OneJobPerRegistryInOrderAndARequeueAfterAThrow) {
  hooks.run_cleanups = true;
  ASSERT_EQ(run("var log = [];"
                "var r1 = new FinalizationRegistry(v => log.push('r1:' + v));"
                "var r2 = new FinalizationRegistry(v => { log.push('r2:' + v); if (v === 'a') throw 0; });"
                "var r3 = new FinalizationRegistry(v => log.push('r3:' + v));"
                "var kept = {}; r3.register(kept, 'alive');"
                "(function () { r2.register({}, 'a'); r2.register({}, 'b'); r2.register({}, 'c');"
                "  r1.register({}, 'one'); })();"), "");
  collect(gc);
  EXPECT_EQ(queued(), 2u);  // r1 and r2; r3's cell is alive
  // More dead cells before the jobs ran: no further job.
  ASSERT_EQ(run("(function () { r1.register({}, 'two'); })();"), "");
  collect(gc);
  EXPECT_EQ(queued(), 2u);
  ASSERT_TRUE(hooks.run_queued_jobs(agent, gc));
  // r2 calls its last value first, then the others from the first: 'a' throws on the second call,
  // so 'b' goes back and a new job runs it.
  EXPECT_EQ(log(), "r1:two r1:one r2:c r2:a r2:b");
  EXPECT_EQ(queued(), 0u);
  hooks.run_cleanups = false;
}

TEST_F(CleanupJobs, AHostThatDropsThemCallsNothingAndKeepsNothing) {
  ASSERT_EQ(run("var log = []; var r = new FinalizationRegistry(v => log.push(v));"
                "(function () { r.register({}, 'x'); })();"), "");
  collect(gc);
  EXPECT_EQ(queued(), 0u);
  ASSERT_TRUE(hooks.run_queued_jobs(agent, gc));
  EXPECT_EQ(log(), "");
  auto r = script::run_script(agent, gc, "r");
  ASSERT_TRUE(r);
  EXPECT_FALSE(finalization_registry::has_waiting(heap, FinalizationRegistry::from_id(r->heap_id())));
}

}  // namespace
}  // namespace vemla
