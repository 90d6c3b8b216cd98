// ECMAScript function objects through the object model and the abstract Call/Construct, with a
// stand-in interpreter entry: each test says what the body does.

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"

#include <gtest/gtest.h>

#include <functional>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/heap/gc_kinds.h"

namespace vemla::ecmascript_function {
namespace {

using testing_support::RealmTest;

// The body the stand-in interpreter runs: (agent, F, this slot, arguments).
using Body = std::function<JsResult<Value>(Agent&, ECMAScriptFunction, Value, std::span<const Value>, GcScope&)>;
// The evaluator the engine takes is a plain function pointer, which cannot carry captures, so the
// test's lambda lives in this static and run_body looks it up at call time. It is shared by the
// whole process: whatever a test assigns stays in force until the next assignment or the fixture's
// destructor.
Body& body() {
  static Body b;
  return b;
}
// Has the exact BodyEvaluator signature. The record argument is dropped, so a body that wants the
// function's fields has to read them from the heap through its id. The call is reentrant: a body
// may construct or call again and come back here through the same static.
JsResult<Value> run_body(Agent& agent, ECMAScriptFunction f, const ECMAScriptFunctionRecord&, Value this_value,
                         std::span<const Value> arguments, GcScope& gc) {
  return body()(agent, f, this_value, arguments, gc);
}

// The functions' compiled code is a stand-in (executable 1): a collection reaches it through
// this store of one record, which holds nothing else.
class OneExecutable final : public InterpreterRoots {
 public:
  void mark(WorkQueues&) const override {}
  void sweep(const CompactionLists&) override {}
  // The count of one goes with Executable::from_id(1) in params; functions made with a higher
  // executable id would need a larger count here.
  uint64_t record_count(GcKind k) const override { return k == GcKind::Executable ? 1 : 0; }
};

class ScriptFunctionTest : public RealmTest {
 protected:
  // Leaves every test with a working body that answers undefined, so a test that merely needs a
  // call to complete sets nothing.
  ScriptFunctionTest() {
    agent.environments().interpreter_roots = std::make_unique<OneExecutable>();
    // Runs once per test although the entry is installed once per process. That is allowed because
    // the pointer is the same each time; a second, different one is an engine fault.
    install_body_evaluator(&run_body);
    body() = [](Agent&, ECMAScriptFunction, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
      return Value::undefined();
    };
  }
  ~ScriptFunctionTest() override {
    // Several tests assign lambdas that capture their locals by reference, while the static
    // outlives them. Clearing it drops those references, and the base fixture's agent is still
    // alive here because a derived destructor runs first.
    body() = nullptr;
    agent.environments().interpreter_roots.reset();
  }

  // Builds the common starting point: no explicit prototype, no name and no pending constructor,
  // so naming and make_constructor stay separate steps for the test to take. Arrow kinds also get
  // lexical_this, because the kind alone does not set that flag in the parameters.
  OrdinaryFunctionCreateParams params(FunctionKind kind = FunctionKind::Ordinary, uint32_t count = 0) {
    OrdinaryFunctionCreateParams p;
    p.environment = Environment(realm::global_environment(heap, realm));
    // The id is enough: run_body does not look at the executable, so no compiled code has to exist
    // behind it.
    p.executable = Executable::from_id(1);
    p.source_code = SourceCode::from_id(1);
    p.kind = kind;
    p.expected_argument_count = count;
    p.lexical_this = kind == FunctionKind::Arrow || kind == FunctionKind::AsyncArrow;
    return p;
  }
  // Expects creation to succeed and unwraps the result directly. What comes back is a bare id, not
  // a root, so a test that collects has to keep the function in a Scoped handle instead.
  ECMAScriptFunction make(const OrdinaryFunctionCreateParams& p) { return *ordinary_function_create(agent, p); }
  Object obj(ECMAScriptFunction f) { return Object::make(ValueTag::ECMAScriptFunction, f.id()); }
  // A failed listing turns into the single entry "error", so it shows up as a readable mismatch in
  // the comparison rather than as an unwrapped failure.
  std::vector<std::string> keys(Object o) {
    std::vector<std::string> out;
    auto listed = internal_own_property_keys(agent, o, gc);
    if (!listed) return {"error"};
    for (PropertyKey k : *listed) out.push_back(k.display(heap));
    return out;
  }
  Object proto_intrinsic(ProtoIntrinsics k) { return intrinsic_default_proto(agent, k); }
  // Zero stands for no backing object. The record is read directly, so asking does not itself
  // cause one to be made, which a property operation might.
  bool has_backing(ECMAScriptFunction f) { return record(heap, f).backing != 0; }
};

TEST_F(ScriptFunctionTest, LengthLivesInTheRecordUpTo255) {
  struct Case {
    uint32_t count;
    double length;
    bool backing;
  };
  // The rows sit on both sides of the byte limit: 255 is the largest count the record's one-byte
  // length can hold, and 256 is the first that forces a backing object at creation.
  const Case cases[] = {{0, 0, false}, {1, 1, false}, {255, 255, false}, {256, 256, true}, {300, 300, true}};
  for (const Case& c : cases) {
    ECMAScriptFunction f = make(params(FunctionKind::Ordinary, c.count));
    EXPECT_EQ(has_backing(f), c.backing) << c.count;
    // The record's own length saturates: a function with 300 parameters answers 255 here, while
    // the property read below still gives 300 from the backing object.
    EXPECT_EQ(get_length(heap, f), c.count < 255 ? c.count : 255) << c.count;
    Value length = *internal_get(agent, obj(f), function_object::length_key(), obj(f).value(), gc);
    EXPECT_EQ(Number::try_from(length)->into_f64(heap), c.length) << c.count;
    // "name" is listed although no name was set; an unnamed function reports the empty string for
    // it.
    EXPECT_EQ(keys(obj(f)), (std::vector<std::string>{"length", "name"})) << c.count;
  }
}

TEST_F(ScriptFunctionTest, PrototypeIsTheDefaultOfTheKindUnlessGiven) {
  struct Case {
    FunctionKind kind;
    std::optional<ProtoIntrinsics> given;
    uint32_t count;
    ProtoIntrinsics expected;
    bool backing;
  };
  // Two independent causes give a backing object. A generator with 300 parameters gets one for its
  // length, and a generator given %Function.prototype% gets one because that differs from its
  // default. Passing the default explicitly, as the row before that one does, needs none.
  const Case cases[] = {
      {FunctionKind::Ordinary, std::nullopt, 0, ProtoIntrinsics::Function, false},
      {FunctionKind::Arrow, std::nullopt, 0, ProtoIntrinsics::Function, false},
      {FunctionKind::ClassConstructor, std::nullopt, 0, ProtoIntrinsics::Function, false},
      {FunctionKind::Generator, std::nullopt, 0, ProtoIntrinsics::GeneratorFunction, false},
      {FunctionKind::Generator, std::nullopt, 300, ProtoIntrinsics::GeneratorFunction, true},
      {FunctionKind::Generator, ProtoIntrinsics::GeneratorFunction, 0, ProtoIntrinsics::GeneratorFunction, false},
      {FunctionKind::Generator, ProtoIntrinsics::Function, 0, ProtoIntrinsics::Function, true},
      {FunctionKind::AsyncGenerator, std::nullopt, 0, ProtoIntrinsics::AsyncGeneratorFunction, false},
      {FunctionKind::Async, std::nullopt, 0, ProtoIntrinsics::AsyncFunction, false},
      {FunctionKind::AsyncArrow, std::nullopt, 0, ProtoIntrinsics::AsyncFunction, false},
  };
  for (const Case& c : cases) {
    OrdinaryFunctionCreateParams p = params(c.kind, c.count);
    if (c.given) p.function_prototype = proto_intrinsic(*c.given);
    ECMAScriptFunction f = make(p);
    auto proto = internal_get_prototype_of(agent, obj(f), gc);
    // Two layers are checked: the operation may throw, and a prototype may be absent. Hence the
    // double dereference on the next line.
    ASSERT_TRUE(proto && *proto);
    EXPECT_TRUE(**proto == proto_intrinsic(c.expected)) << static_cast<int>(c.kind);
    EXPECT_EQ(has_backing(f), c.backing) << static_cast<int>(c.kind) << " " << c.count;
  }
}

TEST_F(ScriptFunctionTest, SetFunctionNameBuildsThePrefixedText) {
  Value described = Value::heap(ValueTag::Symbol, symbols::create(heap, String::from_str(heap, "d")).id());
  struct Case {
    PropertyKey key;
    FunctionNamePrefix prefix;
    std::string name;
  };
  // Symbols are written by their description: "d" becomes "[d]", giving "get [d]" with a prefix. A
  // symbol without a description contributes nothing, so the prefix keeps its trailing space ("get
  // ") and without a prefix the name is empty. The integer key 1 is spelled out as "1".
  const Case cases[] = {
      {key("x"), FunctionNamePrefix::Get, "get x"},
      {key("x"), FunctionNamePrefix::None, "x"},
      {key("a long method name"), FunctionNamePrefix::Set, "set a long method name"},
      {PropertyKey::from(Symbol::from_id(symbol().heap_id())), FunctionNamePrefix::Get, "get "},
      {PropertyKey::from(Symbol::from_id(symbol().heap_id())), FunctionNamePrefix::None, ""},
      {PropertyKey::from(Symbol::from_id(described.heap_id())), FunctionNamePrefix::Get, "get [d]"},
      {PropertyKey::from(Symbol::from_id(described.heap_id())), FunctionNamePrefix::None, "[d]"},
      {*PropertyKey::try_from(1), FunctionNamePrefix::Get, "get 1"},
      {*PropertyKey::try_from(1), FunctionNamePrefix::Bound, "bound 1"},
  };
  for (const Case& c : cases) {
    // A fresh function for each row, since naming the same one twice is an engine fault.
    ECMAScriptFunction f = make(params());
    auto stored = set_function_name(agent, f, c.key, c.prefix);
    ASSERT_TRUE(stored);
    EXPECT_EQ(text(*stored), c.name);
    // The stored name is checked by two routes, the value set_function_name answers and an
    // ordinary property read, so the two cannot drift apart.
    Value read = *internal_get(agent, obj(f), function_object::name_key(), obj(f).value(), gc);
    EXPECT_EQ(text(read), c.name);
  }
}

TEST_F(ScriptFunctionTest, NameReachesAnExistingBackingObject) {
  // 300 parameters give the function its backing object before it has a name, so set_function_name
  // has to reach that object and not just the record.
  ECMAScriptFunction f = make(params(FunctionKind::Ordinary, 300));
  ASSERT_TRUE(set_function_name(agent, f, key("wide"), FunctionNamePrefix::None));
  auto d = internal_get_own_property(agent, obj(f), function_object::name_key(), gc);
  ASSERT_TRUE(d && *d);
  EXPECT_EQ(text(*(*d)->value), "wide");
  // The fallback is the opposite of the expected answer, so a descriptor that lacks the field
  // fails the check instead of passing by default. The attribute checks in the other tests follow
  // the same pattern.
  EXPECT_FALSE((*d)->writable.value_or(true));
  EXPECT_TRUE((*d)->configurable.value_or(false));
}

TEST_F(ScriptFunctionTest, MakeConstructorAddsPrototypeAfterLengthAndName) {
  ECMAScriptFunction f = make(params());
  ASSERT_TRUE(make_constructor(agent, f));
  EXPECT_TRUE(is_constructor(heap, f));
  // The order matters as well as the contents: "prototype" comes last. The function has no name of
  // its own here, yet "name" still takes its place before it.
  EXPECT_EQ(keys(obj(f)), (std::vector<std::string>{"length", "name", "prototype"}));
  Value proto = *internal_get(agent, obj(f), key("prototype"), obj(f).value(), gc);
  ASSERT_TRUE(proto.is_object());
  EXPECT_EQ(keys(Object::from_value(proto)), (std::vector<std::string>{"constructor"}));
  Value back = *internal_get(agent, Object::from_value(proto), key("constructor"), proto, gc);
  EXPECT_EQ(back, obj(f).value());
  auto d = *internal_get_own_property(agent, obj(f), key("prototype"), gc);
  EXPECT_TRUE(d->writable.value_or(false));
  EXPECT_FALSE(d->configurable.value_or(true));
}

// A constructor's "prototype" object is made on the first operation that needs it, never
// before: each row is one operation on a fresh constructor, whether it made the object (with the
// backing object that holds it), and the keys the function then has.
TEST_F(ScriptFunctionTest, PrototypeIsMadeOnTheFirstOperationThatNeedsIt) {
  using Op = std::function<void(Object)>;
  struct Case {
    const char* name;
    Op op;
    bool made;
    std::vector<std::string> keys;
  };
  const std::vector<std::string> three = {"length", "name", "prototype"};
  // Rows marked false can be answered from the record and the pending state alone, even the
  // question whether "prototype" exists. Rows marked true need its value or change the function.
  // Deleting "prototype" is refused because it is not configurable, but the attempt still makes
  // the object.
  const Case cases[] = {
      {"read length and name", [&](Object f) {
         (void)internal_get(agent, f, key("length"), f.value(), gc);
         (void)internal_get(agent, f, key("name"), f.value(), gc);
       }, false, three},
      {"list own keys", [&](Object f) { (void)internal_own_property_keys(agent, f, gc); }, false, three},
      {"has prototype", [&](Object f) { EXPECT_TRUE(*internal_has_property(agent, f, key("prototype"), gc)); }, false, three},
      {"read another key", [&](Object f) { (void)internal_get(agent, f, key("missing"), f.value(), gc); }, false, three},
      {"call", [&](Object f) { (void)function_object::call(agent, f, Value::undefined(), {}, gc); }, false, three},
      {"read prototype", [&](Object f) { (void)internal_get(agent, f, key("prototype"), f.value(), gc); }, true, three},
      {"its descriptor", [&](Object f) { (void)internal_get_own_property(agent, f, key("prototype"), gc); }, true, three},
      {"define another key", [&](Object f) {
         (void)internal_define_own_property(agent, f, key("extra"), ordinary::PropertyDescriptor::data(Value::integer(1)), gc);
       }, true, {"length", "name", "prototype", "extra"}},
      {"delete prototype", [&](Object f) { EXPECT_FALSE(*internal_delete(agent, f, key("prototype"), gc)); }, true, three},
      {"delete name", [&](Object f) { EXPECT_TRUE(*internal_delete(agent, f, key("name"), gc)); }, true, {"length", "prototype"}},
      {"prevent extensions", [&](Object f) { (void)internal_prevent_extensions(agent, f, gc); }, true, three},
      {"set [[Prototype]]", [&](Object f) { (void)internal_set_prototype_of(agent, f, std::nullopt, gc); }, true, three},
      {"assign prototype", [&](Object f) {
         EXPECT_TRUE(*internal_set(agent, f, key("prototype"), Value::integer(5), f.value(), gc));
       }, true, three},
  };
  for (const Case& c : cases) {
    // Making the backing object is a one-way change, so every row starts from a new constructor.
    ECMAScriptFunction f = make(params());
    ASSERT_TRUE(make_constructor(agent, f));
    ASSERT_TRUE(set_function_name(agent, f, key("F")));
    EXPECT_FALSE(has_backing(f)) << c.name;
    c.op(obj(f));
    // The backing object and the pending state have to change together. A function with a backing
    // object but a still pending "prototype", or the reverse, fails one of these two checks.
    EXPECT_EQ(has_backing(f), c.made) << c.name;
    EXPECT_EQ(lazy_prototype(heap, f) == LazyPrototype::None, c.made) << c.name;
    EXPECT_EQ(keys(obj(f)), c.keys) << c.name;
  }
}

// A closure made in one record (its name and pending prototype given with the parameters) is
// the function the three steps make: the same record fields, keys and late prototype.
TEST_F(ScriptFunctionTest, OneRecordClosureIsTheStepwiseOne) {
  struct Case {
    const char* name;
    FunctionKind kind;
    bool constructor;
  };
  const Case cases[] = {
      {"ordinary", FunctionKind::Ordinary, true},
      {"arrow", FunctionKind::Arrow, false},
      {"ordinary, not a constructor", FunctionKind::Ordinary, false},
  };
  for (const Case& c : cases) {
    OrdinaryFunctionCreateParams p = params(c.kind, 2);
    // Created while the parameters still carry neither name nor pending constructor, so the
    // separate steps below have work to do. The same parameters are then extended for the second
    // function, which keeps everything else equal.
    const ECMAScriptFunction stepwise = make(p);
    if (c.constructor) {
      ASSERT_TRUE(make_constructor(agent, stepwise));
    }
    ASSERT_TRUE(set_function_name(agent, stepwise, key("f")));
    // Set only after the stepwise function exists; with the name already in the parameters, the
    // set_function_name call above would be a second naming and an engine fault.
    p.name = key("f").to_value();
    p.lazy_constructor = c.constructor;
    const ECMAScriptFunction one = make(p);
    // The fields are compared before anything reads "prototype", because that read makes the
    // object and clears the pending state of the function it is asked on.
    const ECMAScriptFunctionRecord& a = record(heap, stepwise);
    const ECMAScriptFunctionRecord& b = record(heap, one);
    EXPECT_EQ(a.name.raw(), b.name.raw()) << c.name;
    EXPECT_EQ(a.constructor_status, b.constructor_status) << c.name;
    EXPECT_EQ(a.lazy_prototype, b.lazy_prototype) << c.name;
    EXPECT_EQ(a.length, b.length) << c.name;
    EXPECT_FALSE(has_backing(one)) << c.name;
    EXPECT_EQ(keys(obj(one)), keys(obj(stepwise))) << c.name;
    Value name = *internal_get(agent, obj(one), key("name"), obj(one).value(), gc);
    EXPECT_EQ(heap.string_bytes(name), "f") << c.name;
    // The functions that are not constructors have no "prototype" at all, so the read succeeds
    // with a value that is not an object.
    Value proto = *internal_get(agent, obj(one), key("prototype"), obj(one).value(), gc);
    EXPECT_EQ(proto.is_object(), c.constructor) << c.name;
    if (proto.is_object()) {
      Value back = *internal_get(agent, *Object::try_from_value(proto), key("constructor"), proto, gc);
      EXPECT_EQ(back.raw(), obj(one).value().raw()) << c.name;
    }
  }
}

// Made late, the object is what MakeConstructor makes: one object on every read, on
// %Object.prototype% of the function's realm, with "constructor" back to F; a generator
// function's is an object on %GeneratorPrototype% without one.
TEST_F(ScriptFunctionTest, TheLatePrototypeIsOneObjectWithItsBackLink) {
  ECMAScriptFunction f = make(params());
  ASSERT_TRUE(make_constructor(agent, f));
  // Asking for the descriptor is what makes the object here. The plain read further down must then
  // find that same object rather than make another.
  auto d = *internal_get_own_property(agent, obj(f), key("prototype"), gc);
  ASSERT_TRUE(d && d->value && d->value->is_object());
  EXPECT_TRUE(d->writable.value_or(false));
  EXPECT_FALSE(d->enumerable.value_or(true));
  EXPECT_FALSE(d->configurable.value_or(true));
  Value again = *internal_get(agent, obj(f), key("prototype"), obj(f).value(), gc);
  EXPECT_EQ(again, *d->value);
  Object proto = Object::from_value(again);
  EXPECT_TRUE(*internal_prototype(agent, proto) == proto_intrinsic(ProtoIntrinsics::Object));
  auto back = *internal_get_own_property(agent, proto, key("constructor"), gc);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back->value, obj(f).value());
  EXPECT_TRUE(back->writable.value_or(false));
  EXPECT_FALSE(back->enumerable.value_or(true));
  EXPECT_TRUE(back->configurable.value_or(false));

  ECMAScriptFunction g = make(params(FunctionKind::Generator));
  // The false selects the generator prototype rather than the async generator one. The object
  // stays pending until the read two lines below.
  ASSERT_TRUE(make_generator_prototype(agent, g, false));
  EXPECT_FALSE(has_backing(g));
  Value gp = *internal_get(agent, obj(g), key("prototype"), obj(g).value(), gc);
  ASSERT_TRUE(gp.is_object());
  EXPECT_TRUE(*internal_prototype(agent, Object::from_value(gp)) == Object::ordinary(current_intrinsics(agent).generator_prototype()));
  EXPECT_TRUE(keys(Object::from_value(gp)).empty());
  // A generator function that has a backing object from its creation gets it there at once.
  ECMAScriptFunction wide = make(params(FunctionKind::Generator, 300));
  // With a backing object present there is nowhere to defer to, so the state is None right after
  // the call and the key is already listed. The checks cover the state and the keys, not which
  // prototype the object has.
  ASSERT_TRUE(make_generator_prototype(agent, wide, true));
  EXPECT_EQ(lazy_prototype(heap, wide), LazyPrototype::None);
  EXPECT_EQ(keys(obj(wide)), (std::vector<std::string>{"length", "name", "prototype"}));
}

// The this a body sees, on the fast path (no function environment) and the full path.
TEST_F(ScriptFunctionTest, ThisIsBoundByModeOnBothPaths) {
  Value seen;
  // A body learns its this in two ways. On the fast path it arrives in the argument; a zero word
  // means the function has its own environment, where the binding has to be looked up. Undefined
  // counts as a value here, so a strict call with undefined still takes the first branch.
  body() = [&](Agent& a, ECMAScriptFunction, Value this_value, std::span<const Value>, GcScope&) -> JsResult<Value> {
    if (this_value.is_some()) {
      seen = this_value;
    } else {
      Environment env = a.current_lexical_environment();
      auto t = function_environment::get_this_binding(a, env.as_function());
      // A failed lookup leaves the zero word, which matches none of the expected values.
      seen = t ? *t : Value();
    }
    return Value::undefined();
  };
  Value global = realm::global_object(heap, realm).value();
  // Six combinations, each called with 5 and then with undefined. Strict functions see both
  // unchanged. Sloppy ones see a wrapper object holding 5, and the global object in place of
  // undefined, whichever environment the body gets.
  for (EnvironmentNeed need : {EnvironmentNeed::Full, EnvironmentNeed::Declarative, EnvironmentNeed::None}) {
    for (bool strict : {false, true}) {
      OrdinaryFunctionCreateParams p = params();
      p.strict = strict;
      p.environment_need = need;
      ECMAScriptFunction f = make(p);
      ASSERT_TRUE(function_object::call(agent, obj(f), Value::integer(5), {}, gc));
      if (strict) {
        EXPECT_EQ(seen, Value::integer(5));
      } else {
        ASSERT_EQ(seen.tag(), ValueTag::PrimitiveObject);
        EXPECT_EQ(primitive_object::primitive_value(heap, PrimitiveObject::from_id(seen.heap_id())), Value::integer(5));
      }
      ASSERT_TRUE(function_object::call(agent, obj(f), Value::undefined(), {}, gc));
      EXPECT_EQ(seen, strict ? Value::undefined() : global) << static_cast<int>(need);
    }
  }
}

TEST_F(ScriptFunctionTest, CallsChargeTheirEnvironments) {
  struct Case {
    EnvironmentNeed need;
    uint64_t bytes;
  };
  // The cost follows the environment the call creates: 96 bytes for a function environment, 56 for
  // a declarative one, and nothing when the body runs directly in the closure's environment.
  const Case cases[] = {{EnvironmentNeed::Full, 96}, {EnvironmentNeed::Declarative, 56}, {EnvironmentNeed::None, 0}};
  for (const Case& c : cases) {
    OrdinaryFunctionCreateParams p = params();
    p.environment_need = c.need;
    // Taken right around the creation, so the 72 bytes are the function record alone. The
    // environments are counted separately, which is why the call below is measured with a
    // different counter.
    uint64_t before_heap = heap.heap_bytes();
    ECMAScriptFunction f = make(p);
    EXPECT_EQ(heap.heap_bytes() - before_heap, 72u);
    uint64_t before = agent.environments().bytes_since_collection();
    ASSERT_TRUE(function_object::call(agent, obj(f), Value::undefined(), {}, gc));
    EXPECT_EQ(agent.environments().bytes_since_collection() - before, c.bytes) << static_cast<int>(c.need);
  }
}

TEST_F(ScriptFunctionTest, ClassConstructorsNeedNew) {
  ECMAScriptFunction f = make(params(FunctionKind::ClassConstructor));
  ASSERT_TRUE(make_constructor(agent, f));
  // The order is fixed: make_constructor first turns the function into a plain constructor, then
  // this raises it to a class constructor.
  set_constructor_status(heap, f, ConstructorStatus::BaseClassConstructor);
  size_t depth = agent.execution_context_stack().size();
  auto r = function_object::call(agent, obj(f), Value::undefined(), {}, gc);
  EXPECT_EQ(error_of(r), "TypeError: class constructors must be invoked with 'new'");
  // A refused call must leave the context stack as it found it, whether or not a context was
  // pushed before the refusal.
  EXPECT_EQ(agent.execution_context_stack().size(), depth);
  EXPECT_TRUE(function_object::construct(agent, obj(f), {}, std::nullopt, gc));
}

TEST_F(ScriptFunctionTest, ConstructResultsByKind) {
  Value sym = Value::heap(ValueTag::Symbol, symbols::create(heap, String::from_str(heap, "s")).id());
  Object other = object();
  struct Case {
    ConstructorStatus status;
    std::function<Value()> returned;
    std::string expected;  // "new", "other", or the error text
  };
  // A plain constructor ignores a returned primitive and answers the new object. A derived one has
  // no this until super() has run, and no body here runs it, so undefined ends in the
  // ReferenceError for the missing binding. Any other primitive is the TypeError naming the value,
  // and a returned object is passed on in both cases.
  const Case cases[] = {
      {ConstructorStatus::ConstructorFunction, [] { return Value::integer(5); }, "new"},
      {ConstructorStatus::ConstructorFunction, [] { return Value::undefined(); }, "new"},
      {ConstructorStatus::ConstructorFunction, [&] { return other.value(); }, "other"},
      {ConstructorStatus::DerivedClassConstructor, [&] { return other.value(); }, "other"},
      {ConstructorStatus::DerivedClassConstructor, [] { return Value::integer(1); },
       "TypeError: derived class constructor returned invalid value 1"},
      {ConstructorStatus::DerivedClassConstructor, [&] { return sym; },
       "TypeError: derived class constructor returned invalid value Symbol(s)"},
      {ConstructorStatus::DerivedClassConstructor, [] { return Value::null(); },
       "TypeError: derived class constructor returned invalid value null"},
      {ConstructorStatus::DerivedClassConstructor, [] { return Value::undefined(); },
       "ReferenceError: Uninitialized this binding"},
  };
  for (const Case& c : cases) {
    // Captures the row by reference, which is enough because the construct call below happens
    // within the same iteration and the next one assigns a new body.
    body() = [&](Agent&, ECMAScriptFunction, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
      return c.returned();
    };
    // The kind is ClassConstructor for every row, including those with the plain constructor
    // status, so the differing results come from the status and not from the kind.
    ECMAScriptFunction f = make(params(FunctionKind::ClassConstructor));
    ASSERT_TRUE(make_constructor(agent, f));
    set_constructor_status(heap, f, c.status);
    auto r = function_object::construct(agent, obj(f), {}, std::nullopt, gc);
    if (c.expected == "new") {
      ASSERT_TRUE(r);
      ASSERT_TRUE(r->is_object());
      EXPECT_FALSE(*r == other.value());
      // No new target is given, so the function itself serves as one, and the new object has to
      // sit on its "prototype". That object may have been made by the construct call itself; this
      // read must find the same one.
      Value proto = *internal_get(agent, obj(f), key("prototype"), obj(f).value(), gc);
      EXPECT_TRUE(**internal_get_prototype_of(agent, Object::from_value(*r), gc) == Object::from_value(proto));
    } else if (c.expected == "other") {
      ASSERT_TRUE(r);
      EXPECT_EQ(*r, other.value());
    } else {
      EXPECT_EQ(error_of(r), c.expected);
    }
  }
}

// Runaway construction (a constructor whose body constructs itself) stops with the RangeError,
// every pushed context popped.
TEST_F(ScriptFunctionTest, DeepConstructionEndsInRangeError) {
  // Each level goes back through the abstract construct operation, and so through the depth check,
  // instead of calling the body directly. Nothing in the body ends the recursion; the RangeError
  // has to travel back up through every level.
  body() = [](Agent& a, ECMAScriptFunction f, Value, std::span<const Value>, GcScope& gc) -> JsResult<Value> {
    Object self = Object::make(ValueTag::ECMAScriptFunction, f.id());
    return function_object::construct(a, self, {}, std::nullopt, gc);
  };
  ECMAScriptFunction f = make(params());
  ASSERT_TRUE(make_constructor(agent, f));
  size_t depth = agent.execution_context_stack().size();
  auto r = function_object::construct(agent, obj(f), {}, std::nullopt, gc);
  EXPECT_EQ(error_of(r), "RangeError: Maximum call stack size exceeded");
  EXPECT_EQ(agent.execution_context_stack().size(), depth);
}

// A collection while the body runs renumbers the function, its backing object and the new this.
TEST_F(ScriptFunctionTest, SurvivesACollectionInsideItsBody) {
  // These records are unreachable and were allocated earlier, so removing them shifts the function
  // to a lower id. Without them it could keep its id, and a stale reference would go unnoticed.
  for (int i = 0; i < 50; ++i) make(params());  // garbage below the function
  ECMAScriptFunction f = make(params(FunctionKind::Ordinary, 2));
  ASSERT_TRUE(set_function_name(agent, f, key("survivor"), FunctionNamePrefix::None));
  ASSERT_TRUE(make_constructor(agent, f));
  Value seen_name;
  // The function parameter is left unnamed because its id is out of date once the collection has
  // run. The body asks the agent for the active function instead, which the callee context has
  // kept reachable and current.
  body() = [&](Agent& a, ECMAScriptFunction, Value, std::span<const Value> args, GcScope& scope) -> JsResult<Value> {
    collect(scope);
    Value fn = a.active_function_object();
    // The name is stored after the collection, and the test reads its text before doing anything
    // else with the heap, so it needs no root of its own.
    seen_name = ecmascript_function::get_name(a.heap(), ECMAScriptFunction::from_id(fn.heap_id()));
    EXPECT_EQ(args.size(), 1u);
    return Value::undefined();
  };
  Value arg = Value::integer(7);
  Object root_f = obj(f);
  // A collection updates this handle, whereas f and root_f are plain copies that keep the old id.
  // After the construct call the function must be reached through kept.
  Scoped<Object> kept(heap, root_f);
  auto r = function_object::construct(agent, root_f, {&arg, 1}, std::nullopt, gc);
  ASSERT_TRUE(r);
  EXPECT_EQ(text(seen_name), "survivor");
  ECMAScriptFunction moved = ECMAScriptFunction::from_id(kept.get(heap).id());
  // The parameter count given at creation comes back through the new id, which shows that the
  // record moved with its contents and that the id belongs to this function.
  EXPECT_EQ(get_length(heap, moved), 2);
  EXPECT_EQ(keys(kept.get(heap)), (std::vector<std::string>{"length", "name", "prototype"}));
}

}  // namespace
}  // namespace vemla::ecmascript_function
