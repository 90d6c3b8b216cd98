/*
 * Drives the environment records of an ECMAScript engine through googletest: declarative,
 * function, module, global, object and private. The Env fixture owns one agent and turns each
 * result into text, so a check compares an outcome as a string, while broken engine preconditions
 * are caught as text by fault_of. Object and global records need an object model, which GlobalEnv
 * supplies by installing ModelObjects as the agent's object operations before it creates the
 * global environment. ModelObjects keeps properties in maps and logs many of its calls, so the
 * tests can check the order of operations as well as the results. Within a test the steps share
 * state: later checks rely on bindings, ids and properties left by earlier ones.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/private_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

using testing_support::fault_of;

// Base fixture: googletest builds a new one for each test, so bindings, record ids and counters
// start afresh and do not leak from test to test.
struct Env : ::testing::Test {
  // Must be declared before ga: members are initialized in declaration order and ga's initializer
  // uses hooks. For the same reason the reference a comes after ga.
  HostHooks hooks;
  GcAgent ga{{}, hooks};
  Agent& a = ga.agent();
  // Goes to the heap whatever the length, so a test can force the heap form where name() might
  // choose the inline one.
  Value heap_name(std::string_view s) { return Value::heap(ValueTag::String, a.heap().alloc_str(s).id()); }
  // A name of any length: inline up to seven bytes, else the interned heap string.
  Value name(std::string_view s) {
    // Tests call name() anew for each use of a binding, so two calls with the same text must give
    // values that compare equal. The inline form does so by content, the heap form by interning.
    if (std::optional<Value> v = Value::try_from_str(s)) return *v;
    return heap_name(s);
  }
  // "" for ok, else "Kind: message".
  template <typename T>
  std::string outcome(const JsResult<T>& r) {
    // Success gives "" whatever value the result holds, so a check that needs the value has to
    // dereference the result itself.
    if (r) return "";
    return std::string(error_kind_name(r.error().kind)) + ": " + a.error_message(r.error());
  }
};

TEST_F(Env, DeclarativeBindingStatesAndTheirErrors) {
  // The empty braces pass no outer environment, so this record stands alone and lookups cannot
  // fall through to another one.
  DeclarativeEnvironment d = a.environments().new_declarative_environment({});
  namespace de = declarative_environment;
  de::create_mutable_binding(a, d, name("let_x"), false);
  de::create_immutable_binding(a, d, name("c"));
  // Uninitialized bindings: reads and writes fail, strict or not.
  EXPECT_EQ(outcome(de::get_binding_value(a, d, name("let_x"))),
            "ReferenceError: Could not get value of binding 'let_x': binding is uninitialized.");
  // Strictness makes no difference before initialization: both passes must give the same text, and
  // the binding stays uninitialized for the initialize_binding call that follows.
  for (bool strict : {false, true}) {
    EXPECT_EQ(outcome(de::set_mutable_binding(a, d, name("let_x"), Value::integer(1), strict)),
              "ReferenceError: Identifier 'let_x' has not been initialized.");
  }
  de::initialize_binding(a, d, name("let_x"), Value::integer(1));
  de::initialize_binding(a, d, name("c"), Value::integer(2));
  // An immutable binding is strict: a write fails also in sloppy code, and the value stays.
  for (bool strict : {false, true}) {
    EXPECT_EQ(outcome(de::set_mutable_binding(a, d, name("c"), Value::integer(3), strict)),
              "TypeError: invalid assignment to const 'c'");
  }
  // Still 2 after two refused writes of 3, so the failing path must return before it stores
  // anything.
  EXPECT_EQ(*de::get_binding_value(a, d, name("c")), Value::integer(2));
  EXPECT_EQ(outcome(de::set_mutable_binding(a, d, name("let_x"), Value::integer(5), true)), "");
  EXPECT_EQ(*de::get_binding_value(a, d, name("let_x")), Value::integer(5));
  // An absent name: strict fails; sloppy makes a deletable, mutable, initialized binding.
  EXPECT_EQ(outcome(de::set_mutable_binding(a, d, name("nope"), Value::integer(1), true)),
            "ReferenceError: Cannot assign to nonexisting binding 'nope'.");
  EXPECT_EQ(outcome(de::set_mutable_binding(a, d, name("made"), Value::integer(9), false)), "");
  EXPECT_EQ(*de::get_binding_value(a, d, name("made")), Value::integer(9));
  // let_x was created with false as the last argument and cannot be deleted; the name made by the
  // sloppy write above can. The result says whether the name is gone, and has_binding then
  // confirms it for the second one.
  EXPECT_FALSE(de::delete_binding(a, d, name("let_x")));
  EXPECT_TRUE(de::delete_binding(a, d, name("made")));
  EXPECT_FALSE(de::has_binding(a, d, name("made")));
  // A sloppy, immutable binding (a function expression's own name): uninitialized it fails like
  // any other; initialized it ignores sloppy writes, keeps its value and rejects strict writes.
  de::create_immutable_binding(a, d, name("fn"), false);
  EXPECT_EQ(outcome(de::set_mutable_binding(a, d, name("fn"), Value::integer(2), false)),
            "ReferenceError: Identifier 'fn' has not been initialized.");
  de::initialize_binding(a, d, name("fn"), Value::integer(1));
  // An empty outcome here means only that nothing was thrown: the write of 2 is dropped, which the
  // next read shows by returning 1.
  EXPECT_EQ(outcome(de::set_mutable_binding(a, d, name("fn"), Value::integer(2), false)), "");
  EXPECT_EQ(*de::get_binding_value(a, d, name("fn")), Value::integer(1));
  EXPECT_EQ(outcome(de::set_mutable_binding(a, d, name("fn"), Value::integer(2), true)), "TypeError: invalid assignment to const 'fn'");
  EXPECT_EQ(*de::get_binding_value(a, d, name("fn")), Value::integer(1));
  // Engine invariants.
  EXPECT_EQ(fault_of([&] { de::create_mutable_binding(a, d, name("c"), false); }), "CreateMutableBinding: the name is already bound in this declarative record");
  // Asking for a name the record does not hold is a fault of the caller, not a JavaScript error,
  // so has_binding must come first. The same goes for a handle such as id 99 below, which no
  // creation call returned.
  EXPECT_EQ(fault_of([&] { (void)de::get_binding_value(a, d, name("zz")); }), "GetBindingValue of a binding the record does not hold");
  EXPECT_EQ(fault_of([&] { (void)de::has_binding(a, DeclarativeEnvironment::from_id(99), name("c")); }),
            "DeclarativeEnvironment did not match to any vector index");
  // Names with unpaired surrogates show U+FFFD; heap names of eight bytes work like inline ones.
  Value lone = heap_name("a\xED\xA0\x80z_long");
  // The bytes ED A0 80 are the three-byte form of U+D800, a high surrogate with no partner. The
  // record must find the name by its original value; only the message text swaps those bytes for
  // EF BF BD.
  de::create_mutable_binding(a, d, lone, false);
  EXPECT_EQ(outcome(de::get_binding_value(a, d, lone)),
            "ReferenceError: Could not get value of binding 'a\xEF\xBF\xBDz_long': binding is uninitialized.");
}

TEST_F(Env, FunctionEnvironmentThisStates) {
  namespace fe = function_environment;
  // A handle built from a bare id with no object allocated behind it. That is enough here, since
  // the checks only compare and pass it on.
  Value f = Value::heap(ValueTag::Object, 1);
  // NonLexical gives the record its own this slot, which starts out unbound. The default Value()
  // in the new.target position reads back as undefined further down.
  FunctionEnvironment derived = new_function_environment(a, f, FunctionThisMode::NonLexical, Value(), {});
  EXPECT_EQ(outcome(fe::get_this_binding(a, derived)), "ReferenceError: Uninitialized this binding");
  // Binding returns the value it stored. A this slot can be bound once: the second attempt with 8
  // throws and leaves 7 in place.
  EXPECT_EQ(*fe::bind_this_value(a, derived, Value::integer(7)), Value::integer(7));
  EXPECT_EQ(outcome(fe::bind_this_value(a, derived, Value::integer(8))), "ReferenceError: [[ThisBindingStatus]] is INITIALIZED");
  EXPECT_EQ(*fe::get_this_binding(a, derived), Value::integer(7));
  EXPECT_EQ(fe::new_target(a, derived), Value::undefined());
  // Its outer environment is derived, which the walk in get_this_environment further down depends
  // on.
  FunctionEnvironment arrow = new_function_environment(a, f, FunctionThisMode::Lexical, Value(), Environment(derived));
  EXPECT_FALSE(fe::has_this_binding(a, arrow));
  // A lexical function has no this slot at all, so asking for it is an engine fault and not the
  // ReferenceError of an unbound slot. Callers have to check has_this_binding or walk outwards
  // first.
  EXPECT_EQ(fault_of([&] { (void)fe::get_this_binding(a, arrow); }), "GetThisBinding of a lexical function environment");
  // A class initialiser: this bound from the start, new.target undefined, super from the home object.
  Value home = Value::heap(ValueTag::Object, 5);
  FunctionEnvironment init = new_class_initializer_environment(a, f, Value::integer(3), home, {});
  EXPECT_EQ(*fe::get_this_binding(a, init), Value::integer(3));
  EXPECT_EQ(fe::new_target(a, init), Value::undefined());
  // Answers null for object 5 alone and object 6 for anything else. The null seen below therefore
  // shows that the hook was given init's own home object, and undefined for derived shows that the
  // hook's answer is not used without one.
  a.environments().hooks.home_object_prototype_of = [](Agent&, Value h) {
    return h == Value::heap(ValueTag::Object, 5) ? Value::null() : Value::heap(ValueTag::Object, 6);
  };
  EXPECT_EQ(fe::get_super_base(a, init), Value::null());
  EXPECT_EQ(fe::get_super_base(a, derived), Value::undefined());  // no home object
  EXPECT_TRUE(fe::has_super_binding(a, init));
  // new.target of a construct call.
  FunctionEnvironment constructed = new_function_environment(a, f, FunctionThisMode::NonLexical, f, {});
  EXPECT_EQ(fe::new_target(a, constructed), f);
  // SetMutableBinding words the absent strict name its own way.
  EXPECT_EQ(outcome(fe::set_mutable_binding(a, derived, name("gone"), Value::integer(1), true)),
            "ReferenceError: Could not set mutable binding 'gone'.");
  // Sloppy mode creates the binding in the function's own record instead of throwing; the try form
  // then finds it there.
  EXPECT_EQ(outcome(fe::set_mutable_binding(a, derived, name("gone"), Value::integer(1), false)), "");
  EXPECT_TRUE(environment::try_has_binding(a, Environment(derived), name("gone")).value);

  // GetThisEnvironment skips lexical records and declarative blocks.
  GlobalEnvironment g = new_global_environment(a, Value::heap(ValueTag::Object, 9), Value::heap(ValueTag::Object, 9));
  FunctionEnvironment outer_arrow = new_function_environment(a, f, FunctionThisMode::Lexical, Value(), Environment(g));
  // This builds two chains: block, arrow, derived, where the search should stop at derived; and
  // block2, outer_arrow, g, where it passes the arrow function and reaches the global environment.
  DeclarativeEnvironment block = a.environments().new_declarative_environment(Environment(arrow));
  DeclarativeEnvironment block2 = a.environments().new_declarative_environment(Environment(outer_arrow));
  ExecutionContext c = ExecutionContext::realm_only(Realm::from_id(1));
  // ecmascript_code is optional and has to be filled before lexical_environment can be set through
  // it. The search for a this environment starts from the lexical environment of the running
  // context.
  c.ecmascript_code = ECMAScriptCodeEvaluationState{};
  c.ecmascript_code->lexical_environment = Environment(block);
  a.push_execution_context(c);
  EXPECT_EQ(environment::get_this_environment(a), Environment(derived));
  a.set_current_lexical_environment(Environment(block2));
  EXPECT_EQ(environment::get_this_environment(a), Environment(g));
  // A lone declarative record without an outer one: the walk runs off the end of the chain, which
  // is an engine fault because a well-formed chain ends in a record that has a this binding.
  a.set_current_lexical_environment(Environment(a.environments().new_declarative_environment({})));
  EXPECT_EQ(fault_of([&] { (void)environment::get_this_environment(a); }), "an environment chain without a this environment");
  a.pop_execution_context();
  // The text shows a zero-based index while handles count from one, so a record with id 1 prints
  // as 0.
  EXPECT_EQ(environment::to_text(Environment(block)), "DeclarativeEnvironment(" + std::to_string(block.id() - 1) + ")");
}

TEST_F(Env, ModuleIndirectBindingsFollowReexportChains) {
  namespace me = module_environment;
  // Creation order matters: the hook below turns module id i into environment id i, so these three
  // must be the first module environments made and get ids 1, 2 and 3. Id 0 stands for no
  // environment.
  ModuleEnvironment m1 = new_module_environment(a, {});
  ModuleEnvironment m2 = new_module_environment(a, {});
  ModuleEnvironment m3 = new_module_environment(a, {});
  // Module i's environment is m_i; module 4 has no environment yet.
  a.environments().module_environment_of = [&](SourceTextModule m) { return ModuleEnvironment::from_id(m.id() <= 3 ? m.id() : 0); };
  me::create_mutable_binding(a, m3, name("final"), false);
  // Each import stores a module and a name, not a value. Reading local in m1 goes to mid in module
  // 2, then to final in module 3, so a later change of final shows through at once.
  me::create_import_binding(a, m2, name("mid"), SourceTextModule::from_id(3), name("final"));
  me::create_import_binding(a, m1, name("local"), SourceTextModule::from_id(2), name("mid"));
  me::create_import_binding(a, m1, name("early"), SourceTextModule::from_id(4), name("x"));
  // Uninitialized through the chain, then the final module's value.
  EXPECT_EQ(me::get_binding_value(a, m1, name("local")), std::nullopt);
  // The optional-returning read leaves the throwing to its caller. The error is wrapped in a
  // JsResult<void> so that outcome() can print it.
  EXPECT_EQ(outcome(JsResult<void>(zw::Err(environment::throw_uninitialized_binding(a, name("local"))))),
            "ReferenceError: attempted to access uninitialized binding local");
  me::initialize_binding(a, m3, name("final"), Value::integer(42));
  EXPECT_EQ(me::get_binding_value(a, m1, name("local")), Value::integer(42));
  // Module 4 maps to environment id 0, so the chain stops before any record is read and counts as
  // uninitialized.
  EXPECT_EQ(me::get_binding_value(a, m1, name("early")), std::nullopt);
  // Imports are immutable even where the exporter may assign.
  EXPECT_EQ(outcome(me::set_mutable_binding(a, m1, name("local"), Value::integer(1))),
            "TypeError: Cannot assign to immutable binding 'local'.");
  // This overwrites 42 with 1 in the exporting module; the read of local through the throwing form
  // further down expects that 1.
  EXPECT_EQ(outcome(me::set_mutable_binding(a, m3, name("final"), Value::integer(1))), "");
  EXPECT_EQ(outcome(me::set_mutable_binding(a, m3, name("undeclared"), Value::integer(1))),
            "ReferenceError: Cannot assign to nonexisting binding 'undeclared'.");
  EXPECT_TRUE(me::has_binding(a, m1, name("local")));
  // A cycle of indirections never initializes (and ends).
  me::create_import_binding(a, m1, name("loop"), SourceTextModule::from_id(1), name("loop"));
  EXPECT_EQ(me::get_binding_value(a, m1, name("loop")), std::nullopt);
  // The throwing form: the value, the uninitialized binding, and a chain that ends at an export
  // its module does not hold (an import that never resolved), which never ends the engine.
  EXPECT_EQ(*me::get_binding_value_or_throw(a, m1, name("local")), Value::integer(1));  // assigned above
  EXPECT_EQ(outcome(JsResult<void>(zw::Err(me::get_binding_value_or_throw(a, m1, name("loop")).error()))),
            "ReferenceError: attempted to access uninitialized binding loop");
  me::create_import_binding(a, m2, name("gone"), SourceTextModule::from_id(3), name("missing"));
  me::create_import_binding(a, m1, name("reexported"), SourceTextModule::from_id(2), name("gone"));
  // The optional form answers nullopt both for a binding not yet initialized and for a chain that
  // ends at a missing export. Only the throwing form tells them apart: ReferenceError for loop,
  // SyntaxError for reexported.
  EXPECT_EQ(me::get_binding_value(a, m1, name("reexported")), std::nullopt);
  EXPECT_EQ(outcome(JsResult<void>(zw::Err(me::get_binding_value_or_throw(a, m1, name("reexported")).error()))),
            "SyntaxError: resolution is null or ambiguous");
}

TEST_F(Env, PrivateNamesAcrossNestedClasses) {
  namespace pe = private_environment;
  // Entering and leaving a private environment changes the current one of the running context, so
  // a context with ECMAScript code state must be pushed first.
  ExecutionContext c = ExecutionContext::realm_only(Realm::from_id(1));
  c.ecmascript_code = ECMAScriptCodeEvaluationState{};
  a.push_execution_context(c);
  a.private_name_counter = 10;
  // The second argument is the number of names the class declares, and ids run on from the
  // counter: two names starting at 10 take 10 and 11, so the inner class begins at 12.
  PrivateEnvironment outer = *enter_private_environment(a, 2);
  auto x_outer = pe::add_private_name(a, outer, name("x"));
  auto y_outer = pe::add_private_name(a, outer, name("y"));
  EXPECT_EQ(x_outer.id, 10u);
  EXPECT_EQ(y_outer.id, 11u);
  // A repeated name in the same class is reported through added and uses up no id, as the inner
  // class still starts at 12.
  EXPECT_FALSE(pe::add_private_name(a, outer, name("x")).added);
  PrivateEnvironment inner = *enter_private_environment(a, 1);
  auto x_inner = pe::add_private_name(a, inner, name("x"));
  EXPECT_EQ(x_inner.id, 12u);
  // The innermost class wins, so x gives 12 and not 10; y is not declared there and is found in
  // the outer class as 11.
  EXPECT_EQ(pe::resolve_private_identifier(a, inner, name("x")), 12u);
  EXPECT_EQ(pe::resolve_private_identifier(a, inner, name("y")), 11u);
  // The reverse lookup goes by id, so the outer x is still found as 10 although the inner x hides
  // it by name. Ids outside the declared range, 13 above it and 3 below it, give nullopt.
  EXPECT_EQ(pe::find_private_name_description(a, inner, 10), name("x"));
  EXPECT_EQ(pe::find_private_name_description(a, inner, 12), name("x"));
  EXPECT_EQ(pe::find_private_name_description(a, inner, 13), std::nullopt);
  EXPECT_EQ(pe::find_private_name_description(a, inner, 3), std::nullopt);
  exit_private_environment(a);
  EXPECT_EQ(a.current_private_environment(), outer);
  // Running out of ids is the out-of-memory outcome, not the end of the process.
  a.private_name_counter = UINT32_MAX - 1;
  // The counter stands at 4294967294, and two more names would move it to 4294967296, which does
  // not fit in 32 bits. Entering the environment already fails, before any name is added.
  JsResult<PrivateEnvironment> exhausted = enter_private_environment(a, 2);
  EXPECT_EQ(outcome(exhausted), "RangeError: Out of memory: private names exhausted");
  a.pop_execution_context();
}

// A model of objects for the object and global records: own data properties (and accessors with
// a setter), extensibility, a prototype, and a Proxy that answers "ask me" or throws.
struct ModelObjects : EnvironmentObjectOperations {
  struct Prop {
    // The defaults describe a plain assigned property: writable, enumerable and configurable, with
    // no setter. They also let std::map create an entry through operator[]. In a test,
    // {Value::integer(1), false, true, false} is thus a read-only, enumerable, non-configurable
    // property.
    Prop(Value v = Value(), bool w = true, bool e = true, bool c = true, Value s = Value())
        : value(v), writable(w), enumerable(e), configurable(c), setter(s) {}
    Value value;
    bool writable, enumerable, configurable;
    Value setter;  // an accessor when some
  };
  struct Obj {
    // Keyed by the raw bits of the name, so strings and symbols share one map. This works only
    // because equal names have equal bits.
    std::map<uint64_t, Prop> props;
    bool extensible = true;
    // Id of the prototype, with 0 for none; chains must end in 0, since holder() walks until it
    // gets there.
    uint32_t proto = 0;
    bool proxy = false;
    // Read only when proxy is set: has_property then throws instead of answering true.
    bool trap_throws = false;
  };
  // Looked up with operator[], so an id that was never set up turns into an empty, extensible
  // object without a prototype.
  std::map<uint32_t, Obj> objects;
  // Filled by the operations that may run code, not by try_has_property, try_get or
  // delete_property. Tests compare it whole, so an added or moved push_back changes their expected
  // lists.
  std::vector<std::string> log;
  // Must be set before a call that logs a name, because text() reads the string from this agent's
  // heap.
  Agent* agent = nullptr;

  static Value obj(uint32_t id) { return Value::heap(ValueTag::Object, id); }
  std::string text(Value n) { return binding_name_text(agent->heap(), n); }
  // The object holding `n` on the chain, or 0; a Proxy on the way stops the walk.
  uint32_t holder(uint32_t id, Value n, uint32_t* proxy) {
    // The Proxy test comes before the property test, so a Proxy's own entries are never seen. With
    // object 1 on top of Proxy 2, a name missing from 1 returns 0 and sets *proxy to 2. The out
    // parameter is written only then, so callers start it at 0.
    for (uint32_t o = id; o != 0; o = objects[o].proto) {
      if (objects[o].proxy) {
        *proxy = o;
        return 0;
      }
      if (objects[o].props.count(n.raw())) return o;
    }
    return 0;
  }
  JsResult<bool> has_property(Agent& a, Value o, Value n, GcScope&) override {
    log.push_back("has " + text(n));
    uint32_t proxy = 0;
    if (holder(o.heap_id(), n, &proxy)) return true;
    if (proxy && objects[proxy].trap_throws) return zw::Err(a.throw_exception(ErrorKind::Error, "has trap"));
    // A Proxy that does not throw claims to have every name; with no Proxy on the way the name is
    // absent.
    return proxy != 0;
  }
  TryResult<bool> try_has_property(Agent&, Value o, Value n) override {
    uint32_t proxy = 0;
    if (holder(o.heap_id(), n, &proxy)) return TryResult<bool>::done(true);
    // The try form must not run a trap, so it hands back the Proxy for the caller to ask through
    // has_property.
    if (proxy) return TryResult<bool>::ask_proxy(obj(proxy));
    return TryResult<bool>::done(false);
  }
  JsResult<Value> get(Agent&, Value o, Value n, Value, GcScope&) override {
    // A symbol has no text for binding_name_text to show here, and the one symbol these tests look
    // up is @@unscopables, so its label is fixed.
    log.push_back("get " + (n.is_symbol() ? std::string("@@unscopables") : text(n)));
    uint32_t proxy = 0;
    uint32_t h = holder(o.heap_id(), n, &proxy);
    return h ? objects[h].props[n.raw()].value : Value::undefined();
  }
  TryResult<Value> try_get(Agent&, Value o, Value n, Value) override {
    uint32_t proxy = 0;
    uint32_t h = holder(o.heap_id(), n, &proxy);
    return TryResult<Value>::done(h ? objects[h].props[n.raw()].value : Value::undefined());
  }
  JsResult<bool> set(Agent&, Value o, Value n, Value v, Value, GcScope&) override {
    log.push_back("set " + text(n));
    return store(o, n, v);
  }
  // Looks at own properties only, not at the prototype chain. A missing name is added with all
  // attributes true unless the object is non-extensible; false means refused, and strict callers
  // turn that into an error.
  bool store(Value o, Value n, Value v) {
    Obj& x = objects[o.heap_id()];
    auto at = x.props.find(n.raw());
    if (at == x.props.end()) {
      if (!x.extensible) return false;
      x.props[n.raw()] = Prop{v};
      return true;
    }
    if (!at->second.writable) return false;
    at->second.value = v;
    return true;
  }
  TrySetAnswer try_set(Agent&, Value o, Value n, Value v, Value) override {
    Obj& x = objects[o.heap_id()];
    auto at = x.props.find(n.raw());
    // An accessor is reported back with its setter and neither logged nor stored, because running
    // the setter is left to call_setter. This test comes before store(), so the writable flag of
    // an accessor does not matter.
    if (at != x.props.end() && at->second.setter.is_some()) return {TrySetOutcome::CallSetter, at->second.setter};
    log.push_back("set " + text(n));
    return {store(o, n, v) ? TrySetOutcome::Done : TrySetOutcome::Refused, Value()};
  }
  JsResult<void> call_setter(Agent&, Value, Value, Value v, GcScope&) override {
    log.push_back("setter " + std::to_string(v.integer_value()));
    return zw::Ok();
  }
  JsResult<bool> proxy_set(Agent&, Value, Value, Value, Value, GcScope&) override { return false; }
  JsResult<bool> delete_property(Agent&, Value o, Value n, GcScope&) override {
    Obj& x = objects[o.heap_id()];
    auto at = x.props.find(n.raw());
    // Deleting an absent name succeeds, as in JavaScript; only a non-configurable property gives
    // false.
    if (at == x.props.end()) return true;
    if (!at->second.configurable) return false;
    x.props.erase(at);
    return true;
  }
  JsResult<std::optional<EnvironmentPropertyDescriptor>> get_own_property(Agent&, Value o, Value n, GcScope&) override {
    log.push_back("getOwnProperty " + text(n));
    Obj& x = objects[o.heap_id()];
    auto at = x.props.find(n.raw());
    // The explicit type makes this a successful result holding an empty optional, meaning no such
    // property, as opposed to an error.
    if (at == x.props.end()) return std::optional<EnvironmentPropertyDescriptor>();
    const Prop& p = at->second;
    EnvironmentPropertyDescriptor d{p.value, p.writable, p.enumerable, p.configurable, p.setter.is_some()};
    return std::optional<EnvironmentPropertyDescriptor>(d);
  }
  JsResult<bool> is_extensible(Agent&, Value o, GcScope&) override {
    log.push_back("isExtensible");
    return objects[o.heap_id()].extensible;
  }
  JsResult<bool> define_own_property(Agent&, Value o, Value n, const EnvironmentPropertyDescriptor& d, GcScope&) override {
    log.push_back("define " + text(n));
    Obj& x = objects[o.heap_id()];
    auto at = x.props.find(n.raw());
    // A non-configurable property refuses the change if the caller asks for configurable or if it
    // is not writable. A descriptor without a configurable field counts as false here, so a
    // writable one can still be redefined.
    if (at != x.props.end() && !at->second.configurable && (d.configurable.value_or(false) || !at->second.writable)) return false;
    if (at == x.props.end() && !x.extensible) return false;
    // For a new name operator[] starts from Prop's defaults, and the lines below overwrite only
    // the fields the descriptor carries. A field left out therefore keeps its old value, or true
    // for a new property.
    Prop& p = x.props[n.raw()];
    if (d.value) p.value = *d.value;
    if (d.writable) p.writable = *d.writable;
    if (d.enumerable) p.enumerable = *d.enumerable;
    if (d.configurable) p.configurable = *d.configurable;
    return true;
  }
};

struct GlobalEnv : Env {
  ModelObjects model;
  GlobalEnvironment g;
  void SetUp() override {
    // The agent pointer and the object operations have to be in place before the global
    // environment is created. Object 1 then serves as both the global object and the global this
    // value.
    model.agent = &a;
    a.environments().object_operations = &model;
    model.objects[1] = {};
    g = new_global_environment(a, ModelObjects::obj(1), ModelObjects::obj(1));
  }
};

TEST_F(GlobalEnv, DeclarationChecksAndCreationsInTheirOrder) {
  GcScope gc = a.heap().gc_scope();
  namespace ge = global_environment;
  // var y: a non-configurable property holding undefined, and y joins the var names; again: no change.
  EXPECT_EQ(*ge::can_declare_global_var(a, g, name("y"), gc), true);
  EXPECT_EQ(outcome(ge::create_global_var_binding(a, g, name("y"), false, gc)), "");
  // The first two entries come from can_declare_global_var, the other four from the creation,
  // which repeats both questions before it defines and sets y.
  EXPECT_EQ(model.log, (std::vector<std::string>{"getOwnProperty y", "isExtensible", "getOwnProperty y", "isExtensible",
                                                 "define y", "set y"}));
  const ModelObjects::Prop& y = model.objects[1].props[name("y").raw()];
  EXPECT_TRUE(y.writable && y.enumerable && !y.configurable);
  EXPECT_EQ(y.value, Value::undefined());
  EXPECT_TRUE(ge::has_var_declaration(a, g, name("y")));
  model.log.clear();
  EXPECT_EQ(outcome(ge::create_global_var_binding(a, g, name("y"), false, gc)), "");
  // The property is found this time, so neither define nor set follows and the existing value is
  // left alone.
  EXPECT_EQ(model.log, (std::vector<std::string>{"getOwnProperty y", "isExtensible"}));

  // Functions: over a non-configurable, non-writable property they cannot be declared; over a
  // configurable one the property is replaced by a writable, enumerable data property.
  model.objects[1].props[name("ro").raw()] = {Value::integer(1), false, false, false};
  model.objects[1].props[name("cf").raw()] = {Value::integer(1), false, false, true};
  EXPECT_FALSE(*ge::can_declare_global_function(a, g, name("ro"), gc));
  EXPECT_TRUE(*ge::can_declare_global_function(a, g, name("cf"), gc));
  // Not configurable, yet writable and enumerable, so a function may still take it over; ro fails
  // because it is neither writable nor enumerable.
  model.objects[1].props[name("we").raw()] = {Value::integer(1), true, true, false};
  EXPECT_TRUE(*ge::can_declare_global_function(a, g, name("we"), gc));
  model.log.clear();
  EXPECT_EQ(outcome(ge::create_global_function_binding(a, g, name("cf"), Value::integer(5), false, gc)), "");
  EXPECT_EQ(model.log, (std::vector<std::string>{"getOwnProperty cf", "define cf", "set cf"}));
  const ModelObjects::Prop& cf = model.objects[1].props[name("cf").raw()];
  // cf began as configurable but not writable or enumerable; the false passed to the creation call
  // is what makes it non-configurable now.
  EXPECT_TRUE(cf.writable && cf.enumerable && !cf.configurable);
  EXPECT_EQ(cf.value, Value::integer(5));
  // A non-extensible global object refuses new names.
  model.objects[1].extensible = false;
  EXPECT_FALSE(*ge::can_declare_global_var(a, g, name("new1"), gc));
  EXPECT_FALSE(*ge::can_declare_global_function(a, g, name("new1"), gc));

  // Lexical declarations: a second one of a name is refused and leaves the record unchanged.
  EXPECT_EQ(outcome(ge::create_mutable_binding(a, g, name("lex"), false)), "");
  EXPECT_EQ(outcome(ge::create_immutable_binding(a, g, name("lex"))), "TypeError: Redeclaration of global binding 'lex'.");
  EXPECT_EQ(outcome(ge::create_mutable_binding(a, g, name("lex"), true)), "TypeError: Redeclaration of global binding 'lex'.");
  EXPECT_TRUE(ge::has_lexical_declaration(a, g, name("lex")));
  // A new lexical name can hide a global object property of the same name, so remembered global
  // lookups may not be trusted after such a declaration.
  EXPECT_FALSE(a.global_binding_cache_valid);
  // The declarative record answers first; then the object record.
  EXPECT_EQ(outcome(environment::initialize_binding(a, Environment(g), name("lex"), Value::integer(1), gc)), "");
  // The global object was made non-extensible above and has no lex, so this write can succeed only
  // by reaching the declarative record.
  EXPECT_EQ(outcome(environment::set_mutable_binding(a, Environment(g), name("lex"), Value::integer(2), true, gc)), "");
  EXPECT_EQ(*declarative_environment::get_binding_value(a, a.environments().get(g).declarative_record, name("lex")),
            Value::integer(2));
  EXPECT_EQ(ge::get_this_binding(a, g), ModelObjects::obj(1));
  EXPECT_EQ(environment::get_outer_env(a, Environment(g)), Environment());
}

TEST_F(GlobalEnv, AssignmentsToDeletedGlobalsAndProxyAnswers) {
  GcScope gc = a.heap().gc_scope();
  ObjectEnvironment o = a.environments().get(g).object_record;
  // Strict assignment to a name deleted after resolution: the cached and the full path both say
  // "Object" (the full path runs no toString while it builds the error); sloppy code makes the
  // property again.
  EXPECT_EQ(outcome(object_environment::set_mutable_binding(a, o, name("gone"), Value::integer(1), true, gc)),
            "ReferenceError: Property 'gone' does not exist in Object.");
  // The trailing false selects the other of the two paths; both must give the same message.
  EXPECT_EQ(outcome(object_environment::set_mutable_binding(a, o, name("gone"), Value::integer(1), true, gc, false)),
            "ReferenceError: Property 'gone' does not exist in Object.");
  // Reads word the message with a lower-case "object" where writes use "Object", and the checks
  // hold both texts exactly.
  EXPECT_EQ(outcome(object_environment::get_binding_value(a, o, name("gone"), true, gc)),
            "ReferenceError: Property 'gone' does not exist in object.");
  EXPECT_EQ(*object_environment::get_binding_value(a, o, name("gone"), false, gc), Value::undefined());
  EXPECT_EQ(outcome(object_environment::set_mutable_binding(a, o, name("gone"), Value::integer(1), false, gc)), "");
  EXPECT_EQ(model.objects[1].props[name("gone").raw()].value, Value::integer(1));
  // A read-only property refuses strict writes; a setter is called with the value.
  model.objects[1].props[name("ro").raw()] = {Value::integer(1), false, true, false};
  EXPECT_EQ(outcome(object_environment::set_mutable_binding(a, o, name("ro"), Value::integer(2), true, gc)),
            "TypeError: Could not set property 'ro'.");
  // The model refuses this write as well, but sloppy mode drops the refusal, so an empty outcome
  // does not mean that 2 was stored.
  EXPECT_EQ(outcome(object_environment::set_mutable_binding(a, o, name("ro"), Value::integer(2), false, gc)), "");
  // writable is false here, yet the strict assignment succeeds because try_set looks for a setter
  // first and call_setter logs the 4.
  model.objects[1].props[name("acc").raw()] = {Value::undefined(), false, true, true, ModelObjects::obj(77)};
  EXPECT_EQ(outcome(object_environment::set_mutable_binding(a, o, name("acc"), Value::integer(4), true, gc)), "");
  EXPECT_EQ(model.log.back(), "setter 4");
  // A name found only on the prototype chain is a binding of the object record.
  model.objects[2].props[name("inherited").raw()] = {Value::integer(3)};
  model.objects[1].proto = 2;
  EXPECT_TRUE(*environment::has_binding(a, Environment(g), name("inherited"), gc));
  EXPECT_EQ(*object_environment::get_binding_value(a, o, name("inherited"), true, gc), Value::integer(3));
  // A Proxy on the chain: the try form says which Proxy to ask; a throwing has trap propagates.
  model.objects[2].proxy = true;
  // Neither the declarative record nor object 1 has the name, so the walk reaches object 2, now a
  // Proxy, and its handle comes back unasked.
  TryResult<bool> ask = environment::try_has_binding(a, Environment(g), name("elsewhere"));
  EXPECT_EQ(ask.state, TryResult<bool>::State::AskProxy);
  EXPECT_EQ(ask.proxy, ModelObjects::obj(2));
  model.objects[2].trap_throws = true;
  EXPECT_EQ(outcome(environment::has_binding(a, Environment(g), name("elsewhere"), gc)), "Error: has trap");
}

TEST_F(GlobalEnv, WithEnvironmentsHonourUnscopables) {
  GcScope gc = a.heap().gc_scope();
  // Object 3 is the scope object. Object 4 is its list of blocked names, but has no effect until
  // it is stored under @@unscopables further down.
  model.objects[3].props[name("a").raw()] = {Value::integer(1)};
  model.objects[3].props[name("b").raw()] = {Value::integer(2)};
  model.objects[4].props[name("b").raw()] = {Value::boolean(true)};
  model.objects[4].props[name("a").raw()] = {Value::integer(0)};
  // The true marks a record made by a with statement: it reports its object as the with base and
  // obeys @@unscopables. plain wraps the same object without either.
  ObjectEnvironment with = new_object_environment(a, ModelObjects::obj(3), true, Environment(g));
  ObjectEnvironment plain = new_object_environment(a, ModelObjects::obj(3), false, Environment(g));
  EXPECT_EQ(object_environment::with_base_object(a, with), ModelObjects::obj(3));
  EXPECT_EQ(object_environment::with_base_object(a, plain), Value::undefined());
  // Without @@unscopables both names are bindings.
  EXPECT_TRUE(*object_environment::has_binding(a, with, name("b"), gc));
  const Value unscopables = Value::heap(ValueTag::Symbol, Heap::well_known(WellKnownSymbol::Unscopables).id());
  model.objects[3].props[unscopables.raw()] = {ModelObjects::obj(4)};
  // b is blocked (true), a is not (0), in both forms; a plain object record ignores unscopables.
  model.log.clear();
  EXPECT_FALSE(*object_environment::has_binding(a, with, name("b"), gc));
  // The name is looked up on object 3 first, then the unscopables object is fetched from it, and
  // last b is read from object 4, where true blocks the binding.
  EXPECT_EQ(model.log, (std::vector<std::string>{"has b", "get @@unscopables", "get b"}));
  EXPECT_TRUE(*object_environment::has_binding(a, with, name("a"), gc));
  EXPECT_TRUE(*object_environment::has_binding(a, plain, name("b"), gc));
  TryResult<bool> tb = object_environment::try_has_binding(a, with, name("b"));
  // ASSERT stops the test here, since value holds an answer only when the try form is done.
  ASSERT_TRUE(tb.is_done());
  EXPECT_FALSE(tb.value);
  TryResult<bool> ta = object_environment::try_has_binding(a, with, name("a"));
  ASSERT_TRUE(ta.is_done());
  EXPECT_TRUE(ta.value);
  EXPECT_EQ(environment::get_outer_env(a, Environment(with)), Environment(g));
  // Object records have no immutable bindings, so the request is an engine fault and not a
  // JavaScript error.
  EXPECT_EQ(fault_of([&] { (void)environment::create_immutable_binding(a, Environment(with), name("a")); }),
            "CreateImmutableBinding on an object environment");
}

}  // namespace
}  // namespace vemla
