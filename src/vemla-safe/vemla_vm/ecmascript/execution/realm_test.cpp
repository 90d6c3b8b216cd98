// Realm creation: the intrinsic tables' keys, attributes, shared functions, names and lengths,
// the primitive wrappers, two realms, and the dump against its golden file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/constructor_builders.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla {
namespace {

// Builds a fresh agent and realm for a test, then inspects the realm from outside: objects through
// own-property lookups, builtin functions through their heap records. SetUp creates the realm,
// pushes a realm-only execution context for it and then computes its intrinsic table, and the
// small readers below turn those intrinsics into values, names and key lists for comparison. A
// derived fixture goes on to install the global object and its bindings. The later plain tests use
// a garbage-collecting agent instead and reach their realms by root, looking the realm up again
// after a collection because collecting can renumber it.
struct RealmFixture : ::testing::Test {
  HostHooks hooks;
  // Members are built in declaration order, so hooks has to stay above the agent that is
  // constructed from it; it is also destroyed after the agent.
  Agent agent{AgentOptions{}, hooks};
  Realm realm;
  // Tied to the one realm it was computed from. A test that makes a second realm computes a second
  // table for it.
  Intrinsics in;
  void SetUp() override {
    realm = realm::create_realm(agent);
    agent.push_execution_context(ExecutionContext::realm_only(realm));
    in = realm_intrinsics(agent.heap(), realm);
  }
  Heap& heap() { return agent.heap(); }
  Object object(IntrinsicObjectIndexes i) const { return Object::ordinary(in.object(i)); }
  // Takes plain numbers such as kConstructorBackingObjectStart + 6, which address a slot by
  // arithmetic and not by an enumerator.
  Object object(uint32_t i) const { return object(static_cast<IntrinsicObjectIndexes>(i)); }
  // Looks at own properties only. The outer dereference unwraps the fallible result and leaves an
  // optional descriptor; an absent property and an accessor both come back as Value(), so getters
  // such as "size" have to be read from the descriptor instead.
  Value get_own(Object o, PropertyKey k) {
    auto d = *try_get_own_property(agent, o, k);
    return d && d->value ? *d->value : Value();
  }
  Value get_own(Object o, std::string_view k) { return get_own(o, PropertyKey::from_str(heap(), k)); }
  Value get_symbol(Object o, WellKnownSymbol s) { return get_own(o, PropertyKey::from(Heap::well_known(s))); }
  // Reads the name from the function's heap record, not from its "name" property. The id is taken
  // without looking at the tag, so the argument must already be a builtin function value.
  std::string function_name(Value f) {
    const BuiltinFunctionRecord& r = builtin_function::record(heap(), BuiltinFunction::from_id(f.heap_id()));
    return String::try_from(r.name)->to_string_lossy(heap());
  }
  uint8_t function_length(Value f) {
    return builtin_function::record(heap(), BuiltinFunction::from_id(f.heap_id())).length;
  }
  std::vector<std::string> keys(Object o) {
    std::vector<std::string> out;
    // The explicit vector copy is what keeps the keys alive: a temporary result that is merely
    // dereferenced in a range-for can be destroyed before the first iteration, whereas the copy
    // lives for the whole loop. Symbol keys display as Symbol("..."), which lets callers tell them
    // from strings.
    for (PropertyKey k : std::vector<PropertyKey>(*try_own_property_keys(agent, o))) out.push_back(k.display(heap()));
    return out;
  }
};

// Some prototype keys must hold the very same function, so the values themselves are compared and
// not just their names.
TEST_F(RealmFixture, SharedFunctionsOfMapAndSetPrototypes) {
  Object map = object(IntrinsicObjectIndexes::MapPrototype);
  Value entries = get_own(map, "entries");
  EXPECT_EQ(get_symbol(map, WellKnownSymbol::Iterator), entries);
  EXPECT_EQ(entries, Value::heap(ValueTag::BuiltinFunction, in.map_prototype_entries().id()));
  EXPECT_EQ(function_name(entries), "entries");
  Object set = object(IntrinsicObjectIndexes::SetPrototype);
  Value values = get_own(set, "values");
  EXPECT_EQ(get_own(set, "keys"), values);
  EXPECT_EQ(get_symbol(set, WellKnownSymbol::Iterator), values);
  // One function sits under "keys", "values" and the iterator symbol of Set.prototype, and its
  // name stays "values" whichever key it is reached by.
  EXPECT_EQ(function_name(values), "values");
  EXPECT_EQ(function_length(values), 0);
  // The whole vector is compared, so an added, missing or moved key fails. String keys come before
  // symbol keys, as in the language's own-key order.
  EXPECT_EQ(keys(map), (std::vector<std::string>{"clear", "constructor", "delete", "entries", "forEach", "get", "has",
                                                 "keys", "set", "size", "values", "Symbol(\"Symbol.iterator\")",
                                                 "Symbol(\"Symbol.toStringTag\")"}));
}

TEST_F(RealmFixture, KeyOrdersOfRegExpAndIteratorPrototypes) {
  std::vector<std::string> names;
  for (const std::string& k : keys(object(IntrinsicObjectIndexes::RegExpPrototype))) {
    // Searching with rfind from position 0 can match only at the start, which makes this a prefix
    // test. Symbols follow the strings, so without the filter the last three entries would not be
    // string keys.
    if (k.rfind("Symbol(", 0) != 0) names.push_back(k);
  }
  // The size is unsigned, so size() - 3 would wrap around on a shorter list; the fatal check stops
  // the test first.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[names.size() - 3], "unicodeSets");
  EXPECT_EQ(names[names.size() - 2], "multiline");
  EXPECT_EQ(names.back(), "compile");
  std::vector<std::string> it = keys(object(IntrinsicObjectIndexes::IteratorPrototype));
  EXPECT_EQ(it, (std::vector<std::string>{"every", "find", "forEach", "some", "reduce", "toArray",
                                          "Symbol(\"Symbol.iterator\")", "Symbol(\"Symbol.toStringTag\")"}));
}

// Accessors carry their "get " or "set " prefix in the function name, and symbol keys appear there
// in brackets.
TEST_F(RealmFixture, AccessorNamesAndLengths) {
  struct Case {
    IntrinsicObjectIndexes object;
    // A case is keyed by this symbol when it is set and otherwise by the string key; the unused
    // one of the two stays empty.
    std::optional<WellKnownSymbol> symbol;
    const char* key;
    const char* getter;
    // Null means that the case makes no claim about a setter; the loop then skips the setter
    // checks.
    const char* setter;
  };
  const Case cases[] = {
      {IntrinsicObjectIndexes::MapPrototype, std::nullopt, "size", "get size", nullptr},
      {IntrinsicObjectIndexes::SymbolPrototype, std::nullopt, "description", "get description", nullptr},
      {IntrinsicObjectIndexes::IteratorPrototype, WellKnownSymbol::ToStringTag, nullptr, "get [Symbol.toStringTag]",
       "set [Symbol.toStringTag]"},
  };
  for (const Case& c : cases) {
    PropertyKey k = c.symbol ? PropertyKey::from(Heap::well_known(*c.symbol)) : PropertyKey::from_str(heap(), c.key);
    auto d = *try_get_own_property(agent, object(c.object), k);
    // Fatal, because the following lines dereference both the descriptor and its getter.
    ASSERT_TRUE(d && d->get) << c.getter;
    EXPECT_EQ(function_name(*d->get), c.getter);
    EXPECT_EQ(function_length(*d->get), 0);
    EXPECT_FALSE(*d->enumerable);
    EXPECT_TRUE(*d->configurable);
    if (c.setter) {
      ASSERT_TRUE(d->set);
      EXPECT_EQ(function_name(*d->set), c.setter);
      // A setter takes the assigned value as its one parameter, while a getter takes none.
      EXPECT_EQ(function_length(*d->set), 1);
    }
  }
}

TEST_F(RealmFixture, AttributesOfFixedReadOnlyAndSymbolMethods) {
  auto bpe = *try_get_own_property(agent, object(IntrinsicObjectIndexes::Int8ArrayPrototype),
                                   PropertyKey::from_str(heap(), "BYTES_PER_ELEMENT"));
  ASSERT_TRUE(bpe);
  // An Int8Array element is one byte wide.
  EXPECT_EQ(*bpe->value, Value::integer(1));
  EXPECT_FALSE(*bpe->writable);
  EXPECT_FALSE(*bpe->enumerable);
  EXPECT_FALSE(*bpe->configurable);
  auto to_primitive = *try_get_own_property(agent, object(IntrinsicObjectIndexes::SymbolPrototype),
                                            PropertyKey::from(Heap::well_known(WellKnownSymbol::ToPrimitive)));
  ASSERT_TRUE(to_primitive);
  // Unlike an ordinary method, this one is not writable, yet it can still be deleted or redefined
  // because it is configurable.
  EXPECT_FALSE(*to_primitive->writable);
  EXPECT_TRUE(*to_primitive->configurable);
  EXPECT_EQ(function_name(*to_primitive->value), "[Symbol.toPrimitive]");
  EXPECT_EQ(function_length(*to_primitive->value), 1);
  auto ctor = *try_get_own_property(agent, object(IntrinsicObjectIndexes::AsyncFunctionPrototype),
                                    PropertyKey::from_str(heap(), "constructor"));
  // Most writes to this property are refused by the same pair of attributes as above: writable is
  // off while configurable is on.
  EXPECT_FALSE(*ctor->writable);
  EXPECT_TRUE(*ctor->configurable);
  // Lengths count the declared parameters: target, key and attributes for Reflect.defineProperty,
  // string and radix for parseInt.
  EXPECT_EQ(function_length(get_own(object(IntrinsicObjectIndexes::Reflect), "defineProperty")), 3);
  EXPECT_EQ(function_length(Value::heap(ValueTag::BuiltinFunction, in.parse_int().id())), 2);
  EXPECT_EQ(get_own(object(IntrinsicObjectIndexes::EvalErrorPrototype), "message"), String::empty().value());
}

TEST_F(RealmFixture, PrimitiveWrapperPrototypes) {
  const auto& prims = heap().kinds().primitive_objects;
  // Ids start at 1 while the record vector starts at 0, so the record of id n sits at index n - 1.
  const PrimitiveObjectRecord& b = prims[in.boolean_prototype().id() - 1];
  const PrimitiveObjectRecord& n = prims[in.number_prototype().id() - 1];
  EXPECT_EQ(b.primitive, Value::boolean(false));
  EXPECT_EQ(n.primitive, Value::integer(0));
  // The wrapper record holds the primitive and the id of a separate ordinary object, its backing
  // object. Here that id must be the realm's own intrinsic slot for it.
  EXPECT_EQ(b.backing, in.object(IntrinsicObjectIndexes::BooleanPrototypeBackingObject).id());
  Object backing = object(IntrinsicObjectIndexes::NumberPrototypeBackingObject);
  // The prototype chain runs from the backing object to Object.prototype and ends there, which is
  // reported as nullopt.
  EXPECT_EQ(*try_get_prototype_of(agent, backing), Object::ordinary(in.object_prototype()));
  EXPECT_EQ(*try_get_prototype_of(agent, Object::ordinary(in.object_prototype())), std::nullopt);
  EXPECT_TRUE(*try_is_extensible(agent, object(IntrinsicObjectIndexes::Json)));
}

TEST_F(RealmFixture, TwoRealmsHaveDisjointBlocks) {
  Realm second = realm::create_realm(agent);
  Intrinsics other = realm_intrinsics(heap(), second);
  // With a first base b and a block of n records, the first realm owns ids b to b + n - 1, so the
  // second may begin at b + n at the earliest. The check is "at least" because other records may
  // lie between the blocks.
  EXPECT_GE(other.object_base, in.object_base + kIntrinsicObjectCount);
  EXPECT_GE(other.builtin_function_base, in.builtin_function_base + kIntrinsicBuiltinFunctionCount);
  EXPECT_GE(other.primitive_object_base, in.primitive_object_base + kIntrinsicPrimitiveObjectCount);
  EXPECT_GE(other.object_shape_base, in.object_shape_base + kIntrinsicShapeCount);
  EXPECT_NE(other.array_prototype_id, in.array_prototype_id);
  Value m = get_own(Object::ordinary(other.object(IntrinsicObjectIndexes::MapPrototype)), "get");
  // A method's record names the realm that made it, so functions of the second realm must not
  // point back at the first, even though both share an agent.
  EXPECT_EQ(builtin_function::record(heap(), BuiltinFunction::from_id(m.heap_id())).realm, second.id());
}

// A builtin without an entry of its own can still be looked up and called; the call fails with a
// message made of the behaviour's name and a fixed ending. The size getter, for example, reports
// "get Map.prototype.size is not available yet".
TEST_F(RealmFixture, UnavailableBuiltinsThrowTypeErrorNamingTheirBehaviour) {
  // Cases whose built-in has landed since are skipped: they run their own entry.
  struct Case {
    Value function;
    bool construct;
    Behaviour behaviour;
    const char* message;
  };
  Object map_proto = object(IntrinsicObjectIndexes::MapPrototype);
  auto getter = [&](Object o, std::string_view k) {
    // The dereferences unwrap the fallible result, then the optional descriptor, then its optional
    // getter, so the key must name an existing accessor.
    return *(*try_get_own_property(agent, o, PropertyKey::from_str(heap(), k)))->get;
  };
  const Case cases[] = {
      {get_own(map_proto, "entries"), false, Behaviour::MapPrototypeEntries, "Map.prototype.entries is not available yet"},
      {get_symbol(map_proto, WellKnownSymbol::Iterator), false, Behaviour::MapPrototypeEntries,
       "Map.prototype.entries is not available yet"},
      {getter(map_proto, "size"), false, Behaviour::MapPrototypeSizeGetter, "get Map.prototype.size is not available yet"},
      {Value::heap(ValueTag::BuiltinFunction, in.map_constructor().id()), true, Behaviour::MapConstructor,
       "Map is not available yet"},
      {get_own(object(IntrinsicObjectIndexes::Math), "max"), false, Behaviour::MathMax, "Math.max is not available yet"},
      {get_own(object(IntrinsicObjectIndexes::Json), "stringify"), false, Behaviour::JSONStringify,
       "JSON.stringify is not available yet"},
      {Value::heap(ValueTag::BuiltinFunction, in.eval().id()), false, Behaviour::GlobalEval, "eval is not available yet"},
  };
  for (const Case& c : cases) {
    if (realm::behaviour_available(c.behaviour)) continue;
    GcScope gc = agent.heap().gc_scope();
    ASSERT_EQ(c.function.tag(), ValueTag::BuiltinFunction) << c.message;
    BuiltinFunction f = BuiltinFunction::from_id(c.function.heap_id());
    std::optional<Object> new_target;
    // The constructor is passed as its own new target, as "new Map()" does. The other cases leave
    // it empty, which makes them plain calls.
    if (c.construct) new_target = Object::from_value(c.function);
    JsResult<Value> r = builtin_function::builtin_call_or_construct(agent, f, Value(), {}, new_target, gc);
    // Fatal, since the next lines read the error out of the result.
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().kind, ErrorKind::TypeError) << c.message;
    EXPECT_EQ(agent.error_message(r.error()), c.message);
  }
}

// Function.prototype is itself callable and answers undefined whatever its receiver, here the
// number 3. The thrower fails with its own text, not with the one for unavailable builtins.
TEST_F(RealmFixture, FunctionPrototypeAndThrowTypeErrorRunTheirOwnBehaviours) {
  GcScope gc = agent.heap().gc_scope();
  JsResult<Value> r = builtin_function::builtin_call_or_construct(agent, in.function_prototype(), Value::integer(3),
                                                                  {}, std::nullopt, gc);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, Value::undefined());
  r = builtin_function::builtin_call_or_construct(agent, in.throw_type_error(), Value(), {}, std::nullopt, gc);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ErrorKind::TypeError);
  EXPECT_EQ(agent.error_message(r.error()),
            "'caller', 'callee', and 'arguments' properties may not be accessed on strict mode functions or the "
            "arguments objects for calls to them");
}

// What a behaviour's name says the function is called: "Map.prototype.entries" names "entries",
// "get Map.prototype.size" "get size", "RegExp.prototype[Symbol.split]" "[Symbol.split]".
std::string function_name_of(std::string_view behaviour) {
  std::string prefix;
  // The accessor prefix is set aside first, so that the searches below see only the path and the
  // prefix can be put back in front of the result. On a name shorter than four characters substr
  // simply returns what there is.
  if (behaviour.substr(0, 4) == "get " || behaviour.substr(0, 4) == "set ") {
    prefix = std::string(behaviour.substr(0, 4));
    behaviour.remove_prefix(4);
  }
  // Brackets are tried before dots because a symbol's own name contains one: the last dot of
  // "RegExp.prototype[Symbol.split]" lies inside the brackets and would yield "split]".
  if (size_t bracket = behaviour.find('['); bracket != std::string_view::npos) return prefix + std::string(behaviour.substr(bracket));
  if (behaviour == "%ThrowTypeError%" || behaviour == "Function.prototype") return prefix;  // both named ""
  std::string text(behaviour);
  // This has to follow the comparison with "%ThrowTypeError%", which still needs its percent
  // signs.
  text.erase(std::remove(text.begin(), text.end(), '%'), text.end());  // "%TypedArray%" is "TypedArray"
  size_t dot = text.rfind('.');
  // Only the part after the last dot is kept, so "Math.max" gives "max", while a name without a
  // dot, such as "eval", is returned whole.
  return prefix + (dot == std::string::npos ? text : text.substr(dot + 1));
}

TEST_F(RealmFixture, EveryFunctionOfTheRealmRunsTheBehaviourOfItsName) {
  // Each function record the realm made points at its behaviour's entry, whose name agrees with
  // the function's; constructors are exactly the constructor behaviours. Symbol.prototype's
  // [Symbol.toPrimitive] and the shared species getter are the two deliberate exceptions.
  size_t checked = 0;
  // One flag per behaviour, set as functions are met, so that the closing loop can find behaviours
  // that no function uses.
  std::vector<bool> used(kBehaviourCount);
  // Walks ids, not indexes: they run from 1 up to and including the record count, and the lookup
  // subtracts 1.
  for (uint32_t id = 1; id <= heap().kinds().builtin_functions.size(); ++id) {
    const BuiltinFunctionRecord& r = heap().kinds().builtin_functions[id - 1];
    if (r.realm != realm.id()) continue;
    std::optional<Behaviour> b = realm::behaviour_of(r.behaviour);
    // Fatal, because the behaviour is dereferenced to index the flags.
    ASSERT_TRUE(b) << "function " << id << " points at no behaviour";
    used[behaviour_index(*b)] = true;
    ++checked;
    const std::string name = String::try_from(r.name)->to_string_lossy(heap());
    EXPECT_EQ(r.behaviour->constructor, is_constructor_behaviour(*b)) << behaviour_name(*b);
    // Symbol.prototype.valueOf's behaviour also serves [Symbol.toPrimitive]. Testing the name as
    // well keeps the plain "valueOf" function under the general check below.
    if (*b == Behaviour::SymbolPrototypeValueOf && name == "[Symbol.toPrimitive]") continue;
    // Several constructors have their own species getter function, all running this one behaviour,
    // so the name is fixed here and not derived from the behaviour.
    if (*b == Behaviour::SpeciesGetter) {
      EXPECT_EQ(name, "get [Symbol.species]");
      continue;
    }
    EXPECT_EQ(name, function_name_of(behaviour_name(*b))) << behaviour_name(*b);
  }
  // Strictly more functions than behaviours are expected, because some behaviours are run by more
  // than one function.
  EXPECT_GT(checked, size_t{kBehaviourCount});
  // And every behaviour of the list belongs to some function: the list names nothing extra.
  for (uint16_t i = 0; i < kBehaviourCount; ++i) EXPECT_TRUE(used[i]) << behaviour_name(static_cast<Behaviour>(i));
  // A null entry maps to no behaviour, which is what lets the loop above detect a function that
  // points at nothing.
  EXPECT_FALSE(realm::behaviour_of(nullptr));
  EXPECT_TRUE(realm::behaviour_available(Behaviour::ThrowTypeError));
}

// Compares the complete text, so any change to what the dump prints has to be matched in the
// golden file.
TEST_F(RealmFixture, DumpMatchesGolden) {
  std::string dump = realm::dump_intrinsics(agent, realm);
  const char* path = ZW_SOURCE_DIR "/testdata/vemla/intrinsics.golden";
  std::ifstream in_file(path);
  // Stops with the path in the message when the file cannot be opened, instead of reporting the
  // whole dump as a difference.
  ASSERT_TRUE(in_file) << "missing " << path;
  std::stringstream golden;
  golden << in_file.rdbuf();
  EXPECT_EQ(dump, golden.str());
}

}  // namespace
}  // namespace vemla

namespace vemla {
namespace {

// Extends the base setup with a populated global object. The order matters: the realm must exist
// before it gets a global object, and that object must exist before the default bindings are
// defined on it. Both optional arguments are left empty, so globalThis ends up as the global
// object itself.
struct GlobalsFixture : RealmFixture {
  void SetUp() override {
    RealmFixture::SetUp();
    realm::set_realm_global_object(agent, realm, std::nullopt, std::nullopt);
    // A fatal failure inside SetUp makes the test framework skip the test body, so no test runs
    // against a half-filled global.
    ASSERT_TRUE(realm::set_default_global_bindings(agent, realm));
  }
};

TEST_F(GlobalsFixture, GlobalKeyOrderAndDescriptors) {
  Object global = realm::global_object(heap(), realm);
  std::vector<std::string> k = keys(global);
  // Fatal, so the iterator arithmetic below stays within the list.
  ASSERT_EQ(k.size(), 58u);
  EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 5),
            (std::vector<std::string>{"globalThis", "Infinity", "NaN", "undefined", "eval"}));
  EXPECT_EQ(std::vector<std::string>(k.end() - 3, k.end()), (std::vector<std::string>{"JSON", "Math", "Reflect"}));
  for (const char* absent : {"SharedArrayBuffer", "Atomics", "Float16Array", "Intl"}) {
    EXPECT_EQ(std::count(k.begin(), k.end(), absent), 0) << absent;
  }
  auto undef = *try_get_own_property(agent, global, PropertyKey::from_str(heap(), "undefined"));
  // All three attributes must be off; a single true one makes the whole expression true and fails
  // the check.
  EXPECT_FALSE(*undef->writable || *undef->enumerable || *undef->configurable);
  auto array = *try_get_own_property(agent, global, PropertyKey::from_str(heap(), "Array"));
  EXPECT_TRUE(*array->writable && *array->configurable);
  EXPECT_FALSE(*array->enumerable);
  // The global binding must be the realm's intrinsic constructor itself.
  EXPECT_EQ(*array->value, Value::heap(ValueTag::BuiltinFunction, in.array_constructor().id()));
  EXPECT_EQ(get_own(global, "globalThis"), global.value());
  EXPECT_EQ(*try_get_prototype_of(agent, global), Object::ordinary(in.object_prototype()));
}

// A default realm's global object is built whole; it must be the object that the two steps
// (an empty global object, then one definition per global) make: the same keys in the same
// order, the same attributes, and values that are the same intrinsics of its own realm.
TEST_F(GlobalsFixture, DefaultRealmGlobalIsTheStepByStepOne) {
  // The second realm lives in another agent with its own heap, so neither its handles nor its keys
  // can be compared directly with the fixture's.
  HostHooks other_hooks;
  GcAgent gc_agent(AgentOptions{}, other_hooks);
  Agent& other = gc_agent.agent();
  const Realm built = gc_agent.get_realm_by_root(realm::create_default_realm(gc_agent));
  other.push_execution_context(ExecutionContext::realm_only(built));
  const Intrinsics built_in = realm_intrinsics(other.heap(), built);
  const Object stepwise = realm::global_object(heap(), realm);
  const Object whole = realm::global_object(other.heap(), built);
  // A value as its place in its realm, so that the two realms' values compare.
  const auto place = [](Value v, const Intrinsics& i, Object global) -> std::string {
    // Tested first because globalThis refers to the global object, which is compared by its role
    // and not by an offset into the intrinsic block.
    if (v == global.value()) return "the global object";
    // Subtracting the base turns an id into a position within the realm. Id 512 with base 500 and
    // id 32 with base 20 both give "function 12", so they count as the same intrinsic.
    if (v.tag() == ValueTag::BuiltinFunction) return "function " + std::to_string(v.heap_id() - i.builtin_function_base);
    if (v.tag() == ValueTag::Object) return "object " + std::to_string(v.heap_id() - i.object_base);
    // Whatever is neither a builtin function nor an ordinary object is compared by its raw bits.
    return "word " + std::to_string(v.raw());
  };
  const std::vector<PropertyKey> stepwise_keys = *try_own_property_keys(agent, stepwise);
  const std::vector<PropertyKey> whole_keys = *try_own_property_keys(other, whole);
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(whole_keys.size(), stepwise_keys.size());
  for (size_t i = 0; i < whole_keys.size(); ++i) {
    const std::string name = stepwise_keys[i].display(heap());
    // Keys are compared by their displayed text, as each belongs to its own agent's heap. A
    // mismatch is fatal: after it the remaining pairs would no longer line up.
    ASSERT_EQ(whole_keys[i].display(other.heap()), name);
    const auto a = *try_get_own_property(agent, stepwise, stepwise_keys[i]);
    const auto b = *try_get_own_property(other, whole, whole_keys[i]);
    ASSERT_TRUE(a && b && a->value && b->value) << name;
    EXPECT_EQ(*b->writable, *a->writable) << name;
    EXPECT_EQ(*b->enumerable, *a->enumerable) << name;
    EXPECT_EQ(*b->configurable, *a->configurable) << name;
    EXPECT_EQ(place(*b->value, built_in, whole), place(*a->value, in, stepwise)) << name;
  }
  EXPECT_EQ(*try_get_prototype_of(other, whole), Object::ordinary(built_in.object_prototype()));
  EXPECT_TRUE(*try_is_extensible(other, whole));
}

// The global object and the this value can be set separately. Passing only the latter still
// creates a global object, and globalThis must then hold the given value; the JSON object serves
// merely as something recognisably different.
TEST_F(RealmFixture, GlobalThisHoldsAThisValueThatDiffersFromTheGlobalObject) {
  Realm second = realm::create_realm(agent);
  Intrinsics other = realm_intrinsics(heap(), second);
  Object this_value = Object::ordinary(other.object(IntrinsicObjectIndexes::Json));
  realm::set_realm_global_object(agent, second, std::nullopt, this_value);
  ASSERT_TRUE(realm::set_default_global_bindings(agent, second));
  Object global = realm::global_object(heap(), second);
  EXPECT_NE(global, this_value);
  EXPECT_EQ(get_own(global, "globalThis"), this_value.value());
}

TEST_F(RealmFixture, ConstructorStaticsInTheirOrderWithSharedAndFixedValues) {
  // The constructors' backing objects lie in one run, so a slot number added to its start selects
  // one: 0 is Object, 4 Symbol, 6 Number, 24 Map, 25 Set and 37 Proxy. Reordering that run would
  // shift the numbers used here.
  const Object object_ctor = object(kConstructorBackingObjectStart + 0);
  std::vector<std::string> k = keys(object_ctor);
  ASSERT_EQ(k.size(), 26u);
  EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 4),
            (std::vector<std::string>{"length", "name", "assign", "create"}));
  EXPECT_EQ(std::vector<std::string>(k.end() - 4, k.end()),
            (std::vector<std::string>{"prototype", "seal", "setPrototypeOf", "values"}));
  // Number.parseFloat and parseInt are the realm's intrinsic functions, not copies.
  const Object number = object(kConstructorBackingObjectStart + 6);
  EXPECT_EQ(get_own(number, "parseFloat"), Value::heap(ValueTag::BuiltinFunction, in.parse_float().id()));
  EXPECT_EQ(get_own(number, "parseInt"), Value::heap(ValueTag::BuiltinFunction, in.parse_int().id()));
  // Fixed statics: not writable, not configurable.
  auto d = *try_get_own_property(agent, object(kConstructorBackingObjectStart + 4), PropertyKey::from_str(heap(), "iterator"));
  ASSERT_TRUE(d && d->value);
  EXPECT_EQ(*d->value, Value::heap(ValueTag::Symbol, Heap::well_known(WellKnownSymbol::Iterator).id()));
  // Defaulting to true makes an attribute missing from the descriptor fail the check instead of
  // passing as false.
  EXPECT_FALSE(d->writable.value_or(true));
  EXPECT_FALSE(d->configurable.value_or(true));
  // The species getters are distinct functions named "get [Symbol.species]".
  auto species = [&](uint32_t slot) {
    auto s = *try_get_own_property(agent, object(kConstructorBackingObjectStart + slot),
                                   PropertyKey::from(Heap::well_known(WellKnownSymbol::Species)));
    // A missing getter becomes Value(), which the tag check on the Map result then catches.
    return s && s->get ? *s->get : Value();
  };
  const Value map_species = species(24), set_species = species(25);
  ASSERT_EQ(map_species.tag(), ValueTag::BuiltinFunction);
  // The two getters run the same behaviour but are separate function records, one for each
  // constructor.
  EXPECT_NE(map_species, set_species);
  EXPECT_EQ(function_name(map_species), "get [Symbol.species]");
  // Proxy has no "prototype"; the typed array constructors hold their element sizes.
  EXPECT_EQ(keys(object(kConstructorBackingObjectStart + 37)), (std::vector<std::string>{"length", "name", "revocable"}));
  EXPECT_EQ(get_own(object(kConstructorBackingObjectStart + 21), "BYTES_PER_ELEMENT"), Value::integer(8));
}

TEST_F(RealmFixture, FunctionPrototypeThrowerAndArrayUnscopables) {
  // Slot 2 of the run holds the properties of Function.prototype, not those of a constructor.
  const Object fp = object(kConstructorBackingObjectStart + 2);
  auto caller = *try_get_own_property(agent, fp, PropertyKey::from_str(heap(), "caller"));
  auto arguments = *try_get_own_property(agent, fp, PropertyKey::from_str(heap(), "arguments"));
  ASSERT_TRUE(caller && caller->get && arguments && arguments->set);
  const Value thrower = Value::heap(ValueTag::BuiltinFunction, in.throw_type_error().id());
  // The getter is checked on one property and the setter on the other; both must be the realm's
  // single thrower.
  EXPECT_EQ(*caller->get, thrower);
  EXPECT_EQ(*arguments->set, thrower);
  // %ThrowTypeError% is not extensible and its length is fixed.
  const Object thrower_object = Object::from_value(thrower);
  EXPECT_FALSE(*try_is_extensible(agent, thrower_object));
  auto length = *try_get_own_property(agent, thrower_object, PropertyKey::from_str(heap(), "length"));
  ASSERT_TRUE(length);
  EXPECT_FALSE(length->configurable.value_or(true));
  // Array.prototype[Symbol.unscopables]: a null-prototype object of true flags.
  Value u = get_symbol(object(IntrinsicObjectIndexes::ArrayPrototypeBackingObject), WellKnownSymbol::Unscopables);
  ASSERT_TRUE(u.is_object());
  // With a null prototype, a lookup in this object cannot find inherited names, so only the listed
  // flags hide anything from a "with" scope.
  EXPECT_EQ(*try_get_prototype_of(agent, Object::from_value(u)), std::nullopt);
  EXPECT_EQ(get_own(Object::from_value(u), "flatMap"), Value::boolean(true));
  EXPECT_EQ(keys(Object::from_value(u)).size(), 16u);
  // Aliases share one function: toGMTString is toUTCString, trimLeft is trimStart.
  EXPECT_EQ(get_own(object(IntrinsicObjectIndexes::DatePrototype), "toGMTString"),
            Value::heap(ValueTag::BuiltinFunction, in.date_prototype_to_utc_string().id()));
  EXPECT_EQ(get_own(object(IntrinsicObjectIndexes::StringPrototypeBackingObject), "trimLeft"),
            Value::heap(ValueTag::BuiltinFunction, in.string_prototype_trim_start().id()));
}

// Roots are handed out from 0 upwards, so 256 creations return 0 to 255 and the next one has no
// root left. The refusal must come back as an ordinary error and leave the heap as it was.
TEST(RealmRoots, The257thDefaultRealmIsRefusedWithARangeErrorAndMakesNothing) {
  HostHooks hooks;
  GcAgent gc_agent(AgentOptions{}, hooks);
  Heap& heap = gc_agent.agent().heap();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(*realm::try_create_default_realm(gc_agent), i);
  // Counted once all roots are in use, so that any record left behind by the refused attempt would
  // show up as a difference.
  const size_t realms = heap.kinds().realm_bases.size();
  const size_t functions = heap.kinds().builtin_functions.size();
  JsResult<RealmRoot> refused = realm::try_create_default_realm(gc_agent);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::RangeError);
  EXPECT_EQ(gc_agent.agent().error_message(refused.error()), "Only up to 256 simultaneous Realms are supported");
  EXPECT_EQ(heap.kinds().realm_bases.size(), realms);
  EXPECT_EQ(heap.kinds().builtin_functions.size(), functions);
  // A refused creation must not leave an execution context behind on the stack.
  EXPECT_TRUE(gc_agent.agent().execution_context_stack().empty());
  // The engine goes on: a freed root is taken again, the dropped realm collected.
  gc_agent.remove_realm(40);
  gc_agent.gc();
  EXPECT_EQ(heap.kinds().realm_bases.size(), realms - 1);
  // Root 40 is the one free number, so it must be handed out again. That fills the table, and the
  // next creation, made without the "try" form, faults with the same text instead of returning an
  // error.
  EXPECT_EQ(realm::create_default_realm(gc_agent), 40);
  EXPECT_EQ(testing_support::fault_of([&] { realm::create_default_realm(gc_agent); }),
            "Only up to 256 simultaneous Realms are supported");
}

// The slot starts out null, accepts one value and shares ownership of it until the realm is
// collected.
TEST(RealmHostDefined, SetOnceThroughItsRootAndReleasedWithTheRealm) {
  HostHooks hooks;
  GcAgent gc_agent(AgentOptions{}, hooks);
  RealmRoot root = realm::create_default_realm(gc_agent);
  Heap& heap = gc_agent.agent().heap();
  EXPECT_EQ(realm::host_defined(heap, gc_agent.get_realm_by_root(root)), nullptr);
  auto host = std::make_shared<int>(7);
  realm::initialize_host_defined(gc_agent, root, host);
  EXPECT_EQ(realm::host_defined(heap, gc_agent.get_realm_by_root(root)), host);
  EXPECT_EQ(testing_support::fault_of([&] { realm::initialize_host_defined(gc_agent, root, std::make_shared<int>(8)); }),
            "Attempted to replace Realm's [[HostDefined]] slot data.");
  // One owner is this test's pointer and the other is the realm. The rejected second call must
  // have left the stored pointer in place.
  EXPECT_EQ(host.use_count(), 2);
  gc_agent.remove_realm(root);
  gc_agent.gc();
  // Back to one owner: collecting the unrooted realm released its share.
  EXPECT_EQ(host.use_count(), 1);
}

// The dump of a realm's intrinsics, which names no handle: equal before and after collections
// when every record survived whole.
std::string dump_of(Agent& agent, Realm realm) {
  // The push is paired with the pop below, so the context stack is left as it was found.
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  std::string d = realm::dump_intrinsics(agent, realm);
  agent.pop_execution_context();
  return d;
}

TEST(RealmCollection, RootedRealmsSurviveHostCollectionsWithTheirGlobals) {
  HostHooks hooks;
  GcAgent gc_agent(AgentOptions{}, hooks);
  Agent& agent = gc_agent.agent();
  RealmRoot root = realm::create_default_realm(gc_agent);
  // Taken before any collection, as the reference for the comparison after three rounds.
  const std::string before = dump_of(agent, gc_agent.get_realm_by_root(root));
  // Garbage between the realm's records and after them moves nothing of the realm but its ids.
  for (int i = 0; i < 3; ++i) {
    (void)agent.heap().alloc_owned(std::string(40, 'x'));
    gc_agent.gc();
  }
  // Looked up again through the root, since ids may have changed; the intrinsic table below is
  // likewise computed afresh.
  const Realm realm = gc_agent.get_realm_by_root(root);
  EXPECT_EQ(dump_of(agent, realm), before);
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  const Intrinsics in = realm_intrinsics(agent.heap(), realm);
  auto map = *try_get_own_property(agent, realm::global_object(agent.heap(), realm), PropertyKey::from_str(agent.heap(), "Map"));
  ASSERT_TRUE(map && map->value);
  EXPECT_EQ(*map->value, Value::heap(ValueTag::BuiltinFunction, in.map_constructor().id()));
}

// Keeping one intrinsic keeps its whole realm, even with the root gone. The dumps show that
// nothing of either realm was lost, and the final collection shows that the realm goes once that
// intrinsic is released.
TEST(RealmCollection, AnUnrootedRealmLivesWhileOneIntrinsicDoesAndDiesWhole) {
  HostHooks hooks;
  GcAgent gc_agent(AgentOptions{}, hooks);
  Agent& agent = gc_agent.agent();
  Heap& heap = agent.heap();
  RealmRoot first = realm::create_default_realm(gc_agent);
  RealmRoot second = realm::create_default_realm(gc_agent);
  const std::string first_dump = dump_of(agent, gc_agent.get_realm_by_root(first));
  const std::string second_dump = dump_of(agent, gc_agent.get_realm_by_root(second));
  // The host drops the first realm while script keeps its Map.prototype (say, with every method
  // deleted): the prototype's run keeps the realm, and the realm every record of its runs.
  Realm dropped = gc_agent.get_realm_by_root(first);
  // The Global holds the prototype across collections, and from here on it is the one thing
  // keeping the first realm alive.
  Global kept(heap, Object::ordinary(realm_intrinsics(heap, dropped).map_prototype()).value());
  gc_agent.remove_realm(first);
  gc_agent.gc();
  ASSERT_EQ(heap.kinds().realm_bases.size(), 2u);
  // The realm no longer has a root to be looked up by, so it is taken from the realm table, where
  // it still precedes the second one.
  const Realm survivor = Realm::from_id(heap.kinds().realm_bases[0].realm);
  // Both sides are read after the collection, so the held value must have followed any renumbering
  // of the prototype.
  EXPECT_EQ(kept.get(heap), Object::ordinary(realm_intrinsics(heap, survivor).map_prototype()).value());
  EXPECT_EQ(dump_of(agent, survivor), first_dump);
  EXPECT_EQ(dump_of(agent, gc_agent.get_realm_by_root(second)), second_dump);
  // Without the intrinsic nothing holds the realm: it goes whole, the other is renumbered.
  (void)kept.take(heap);
  // Counted after the value is released but before collecting, so the drop below measures what
  // this collection removed.
  const size_t functions = heap.kinds().builtin_functions.size();
  gc_agent.gc();
  ASSERT_EQ(heap.kinds().realm_bases.size(), 1u);
  EXPECT_LT(heap.kinds().builtin_functions.size(), functions);
  // The second realm becomes number 1 once the first is gone, while its root still finds it.
  EXPECT_EQ(gc_agent.get_realm_by_root(second), Realm::from_id(1));
  EXPECT_EQ(dump_of(agent, gc_agent.get_realm_by_root(second)), second_dump);
}

TEST(RealmCollection, CollectingAtEveryPointBetweenRealmCreationsRunsClean) {
  HostHooks hooks;
  GcAgent gc_agent(AgentOptions{}, hooks);
  Agent& agent = gc_agent.agent();
  // Switched on before the first realm is made, so the creations themselves also run under this
  // setting.
  agent.heap().set_collect_at_every_gc_point(true);
  std::vector<RealmRoot> roots;
  std::string expected;
  for (int i = 0; i < 4; ++i) {
    roots.push_back(realm::create_default_realm(gc_agent));
    // The first realm's dump serves as the reference for the later ones, since a dump contains no
    // handles and should not depend on which realm it describes.
    if (i == 0) expected = dump_of(agent, gc_agent.get_realm_by_root(roots[0]));
    {
      // The inner block ends this scope before the full collection below.
      GcScope gc = agent.heap().gc_scope();
      agent.heap().gc_point(gc);
    }
    // Every second round drops the realm made just before: round 1 removes that of round 0, and
    // round 3 that of round 2. The realms of rounds 1 and 3 remain, hence the count of two at the
    // end.
    if (i % 2 == 1) gc_agent.remove_realm(roots[i - 1]);
    gc_agent.gc();
  }
  EXPECT_EQ(agent.heap().kinds().realm_bases.size(), 2u);
  for (RealmRoot r : {roots[1], roots[3]}) EXPECT_EQ(dump_of(agent, gc_agent.get_realm_by_root(r)), expected);
}

}  // namespace
}  // namespace vemla
