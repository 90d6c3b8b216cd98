// CreateRealm and the filler that walks the intrinsic property tables.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builders/builders.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_ref/weak_ref.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/binding_objects/binding_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/constructor_builders.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_tables.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/builtin_string_index.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::realm {

using realm_tables::Row;
using realm_tables::RowKind;

namespace {

Value function_value(BuiltinFunction f) { return Value::heap(ValueTag::BuiltinFunction, f.id()); }

// A row with a symbol is keyed by that well-known symbol and its `key` text is left out of the
// property key. The text still matters: add_table_rows names the function it creates after
// `row.key`, whichever kind of key the property gets.
PropertyKey row_key(Heap& heap, const Row& row) {
  if (row.symbol != realm_tables::kNoSymbol) return PropertyKey::from(Heap::well_known(static_cast<WellKnownSymbol>(row.symbol)));
  return PropertyKey::from_static_str(heap, row.key);
}

// Creates a function outside the reserved block. Its handle is whatever the heap gives next, so
// nothing may compute it from `builtin_function_base`.
BuiltinFunction new_function(Agent& agent, Realm realm, String name, uint8_t length, Behaviour behaviour) {
  return builtin_function::create(agent, behaviour_entry(behaviour), name.value(), length, realm);
}

// The name of an accessor function: `prefix` ("get " or "set ") and the key; the built-in
// strings hold most of them.
String accessor_name(Heap& heap, std::string_view prefix, std::string_view key) {
  // The buffer is sized once for both parts: "get " with "size" reserves 4 + 4 = 8 characters.
  std::string name;
  name.reserve(prefix.size() + key.size());
  name.append(prefix).append(key);
  // Id 0 means the text is not a built-in string. Only then is a heap string made, and it takes
  // over the buffer.
  if (const uint32_t id = builtin_string_id(name)) return String::from_heap(HeapString::from_id(id));
  return String::from_string(heap, std::move(name));
}

// The behaviour a function row names (the tables are checked at compile time to name one).
Behaviour row_behaviour(std::optional<Behaviour> b) {
  // Stops here rather than reading an empty optional, which would be undefined behaviour.
  if (!b) engine_fault("an intrinsic function row without a behaviour");
  return *b;
}

// Writes the record of an intrinsic function into its reserved slot.
void write_slot(Agent& agent, Realm realm, const Intrinsics& in, uint32_t slot, uint32_t backing) {
  // Slot data comes from the slot table and not from a property row, so a function that is
  // reachable through several properties has one name and one length.
  const realm_tables::SlotRow& row = realm_tables::slot_rows()[slot];
  Heap& heap = agent.heap();
  BuiltinFunctionRecord r;
  r.behaviour = &behaviour_entry(row.behaviour);
  r.realm = realm.id();
  r.name = String::from_static_str(heap, row.name).value();
  r.length = row.length;
  r.backing = backing;
  // Handles count from 1 while the vector counts from 0, hence the - 1: with a base of 1, slot 55
  // is handle 56 and sits at index 55. The whole record is replaced, including the blank one that
  // create_realm_from_tables appended.
  heap.kinds().builtin_functions[in.builtin_function_base - 1 + slot] = r;
}

// An empty result means a null prototype. `proto_offset` is read only for ProtoFrom::Object; the
// function prototype is a builtin function and so needs a function handle instead of an object
// offset.
std::optional<Object> table_prototype(const Intrinsics& in, const realm_tables::ObjectTable& t) {
  switch (t.proto) {
    case realm_tables::ProtoFrom::None: return std::nullopt;
    case realm_tables::ProtoFrom::Object: return Object::ordinary(in.object(static_cast<IntrinsicObjectIndexes>(t.proto_offset)));
    case realm_tables::ProtoFrom::FunctionPrototype: return Object::from_value(function_value(in.function_prototype()));
  }
  engine_fault("an intrinsic table with an unknown prototype source");
}

// A new null-prototype object whose own properties are the space-separated `names`, each true
// (an unscopables list).
Value unscopables_object(Agent& agent, std::string_view names) {
  Heap& heap = agent.heap();
  // The list takes its size up front, so the names are counted in a first pass. Both loops must
  // split the text in the same way. For "at keys" (7 characters) the first name ends at 2 and the
  // next starts at 3; the second ends at 7, `at` becomes 8 and the loop stops with a count of 2.
  // Names must be parted by exactly one space, since two in a row would count an empty name.
  uint32_t count = 0;
  for (size_t at = 0; at < names.size();) {
    size_t end = names.find(' ', at);
    if (end == std::string_view::npos) end = names.size();
    ++count;
    at = end + 1;
  }
  builders::PropertyList list(count, "unscopables list longer than its names");
  for (size_t at = 0; at < names.size();) {
    size_t end = names.find(' ', at);
    if (end == std::string_view::npos) end = names.size();
    list.add(builders::value_property(PropertyKey::from_static_str(heap, names.substr(at, end - at)), Value::boolean(true),
                                      true, true, true));
    at = end + 1;
  }
  OrdinaryObject o = builders::new_uninitialised(heap);
  builders::create_intrinsic_backing_object(agent, o, std::nullopt, list, true);
  return Object::ordinary(o).value();
}

}  // namespace

// Turns each row into exactly one property, appended to `list` in row order, so the caller can
// size the list by the row count. The blocks behind `in` must already be reserved, because rows
// refer to functions and objects by offset from their bases. Those records may still be unfilled,
// as only their handles are stored here.
void add_table_rows(Agent& agent, Realm realm, const Intrinsics& in, std::span<const Row> rows,
                    builders::PropertyList& list) {
  Heap& heap = agent.heap();
  // The functions first, in row order (a row may share the function of an earlier row).
  std::vector<Value> functions(rows.size());
  // Having all method functions ready first lets a SameFunction row find its function by row
  // index. It also fixes the creation order: the new method functions of a table get their handles
  // before its accessor functions, which the second loop makes.
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row.kind != RowKind::Method && row.kind != RowKind::ReadOnlyMethod && row.kind != RowKind::FixedMethod) continue;
    // A function with a reserved slot already has its handle, and its name and length come from
    // write_slot. Creating another here would give the property a different function from the one
    // other users of that slot see.
    if (row.arg != realm_tables::kNoSlot) {
      functions[i] = function_value(BuiltinFunction::from_id(in.builtin_function_base + row.arg));
    } else {
      functions[i] = function_value(
          new_function(agent, realm, String::from_static_str(heap, row.key), row.length, row_behaviour(row.behaviour)));
    }
  }
  // The three flags passed to value_property are writable, enumerable and configurable, in that
  // order. No row kind makes an enumerable property.
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    PropertyKey key = row_key(heap, row);
    // What `row.arg` means depends on the kind: a builtin-function slot, an object offset, a row
    // index, a primitive-object offset, a symbol number or the integer value itself.
    switch (row.kind) {
      case RowKind::Method: list.add(builders::value_property(key, functions[i], true, false, true)); break;
      case RowKind::ReadOnlyMethod: list.add(builders::value_property(key, functions[i], false, false, true)); break;
      case RowKind::FixedMethod: list.add(builders::value_property(key, functions[i], false, false, false)); break;
      case RowKind::SameFunction: {
        // Here `arg` is an index into these same rows. The bounds test must come first, as it
        // guards the vector access after it. An untouched default Value marks a row that got no
        // function in the first loop, so pointing at another SameFunction row faults as well; it
        // has to point at the method row itself.
        if (row.arg >= rows.size() || functions[row.arg].raw() == Value().raw()) {
          engine_fault("an intrinsic row shares the function of a row without one");
        }
        list.add(builders::value_property(key, functions[row.arg], true, false, true));
        break;
      }
      case RowKind::Constructor:
      case RowKind::ReadOnlyConstructor: {
        // The two constructor kinds differ only in whether the property is writable; both stay
        // configurable and hidden from enumeration.
        Value v = function_value(BuiltinFunction::from_id(in.builtin_function_base + row.arg));
        list.add(builders::value_property(key, v, row.kind == RowKind::Constructor, false, true));
        break;
      }
      case RowKind::ReadOnlyObject: {
        // The object may belong to a table that is filled later. Its handle is already final
        // because every intrinsic object is reserved before the first table is read.
        Value v = Object::ordinary(in.object(static_cast<IntrinsicObjectIndexes>(row.arg))).value();
        list.add(builders::value_property(key, v, false, false, true));
        break;
      }
      case RowKind::String:
        list.add(builders::value_property(key, String::from_static_str(heap, row.text).value(), true, false, true));
        break;
      case RowKind::Tag:
        list.add(builders::value_property(key, String::from_static_str(heap, row.text).value(), false, false, true));
        break;
      case RowKind::Getter: {
        // The function's own name carries the prefix, while the property key does not: a row with
        // the key "size" gets a getter named "get size" of length 0.
        Value g = function_value(
            new_function(agent, realm, accessor_name(heap, "get ", row.key), 0, row_behaviour(row.behaviour)));
        list.add(builders::accessor_property(key, g, std::nullopt, false, true));
        break;
      }
      case RowKind::GetterSetter: {
        // The getter is created before the setter, so it takes the earlier handle. The setter's
        // length is 1 for the value it receives.
        Value g = function_value(
            new_function(agent, realm, accessor_name(heap, "get ", row.key), 0, row_behaviour(row.behaviour)));
        Value s = function_value(
            new_function(agent, realm, accessor_name(heap, "set ", row.key), 1, row_behaviour(row.setter)));
        list.add(builders::accessor_property(key, g, s, false, true));
        break;
      }
      case RowKind::ThrowerAccessor: {
        // One reserved function serves as both getter and setter, so the two halves of the
        // accessor are the same object.
        Value thrower = function_value(BuiltinFunction::from_id(in.builtin_function_base + row.arg));
        list.add(builders::accessor_property(key, thrower, thrower, false, true));
        break;
      }
      case RowKind::FixedInteger:
        list.add(builders::value_property(key, Value::integer(row.arg), false, false, false));
        break;
      case RowKind::FixedNumber:
        list.add(builders::value_property(key, Number::from_f64(heap, row.number).value(), false, false, false));
        break;
      case RowKind::FixedObject:
        list.add(builders::value_property(key, Object::ordinary(in.object(static_cast<IntrinsicObjectIndexes>(row.arg))).value(),
                                          false, false, false));
        break;
      case RowKind::FixedPrimitive:
        // The offset picks a wrapper in the primitive block, whose order is set by
        // `primitive_values` in create_intrinsics: boolean, integer, string.
        list.add(builders::value_property(key, Value::heap(ValueTag::PrimitiveObject, in.primitive_object_base + row.arg),
                                          false, false, false));
        break;
      case RowKind::FixedArray:
        list.add(builders::value_property(key, Value::heap(ValueTag::Array, in.array_prototype_id), false, false, false));
        break;
      case RowKind::FixedFunction:
        list.add(builders::value_property(key, function_value(BuiltinFunction::from_id(in.builtin_function_base + row.arg)),
                                          false, false, false));
        break;
      case RowKind::FixedSymbol:
        list.add(builders::value_property(key, Value::heap(ValueTag::Symbol, Heap::well_known(static_cast<WellKnownSymbol>(row.arg)).id()),
                                          false, false, false));
        break;
      case RowKind::Unscopables:
        // The list object is created at this point, in the middle of filling another object. That
        // is possible because the properties gathered so far sit in `list` and not yet in the heap
        // object.
        list.add(builders::value_property(key, unscopables_object(agent, row.text), false, false, true));
        break;
    }
  }
}

namespace {

// Fills one intrinsic ordinary object from its rows: the entry list of exactly the row count.
void fill_object(Agent& agent, Realm realm, const Intrinsics& in, const realm_tables::ObjectTable& t) {
  // The size is exact because add_table_rows adds one property for each row. The target object was
  // reserved earlier, so this step gives contents to an existing handle and creates no new one for
  // it.
  builders::PropertyList list(static_cast<uint32_t>(t.rows.size()), "intrinsic table longer than its row count");
  add_table_rows(agent, realm, in, t.rows, list);
  builders::create_intrinsic_backing_object(agent, in.object(static_cast<IntrinsicObjectIndexes>(t.offset)),
                                            table_prototype(in, t), list, true);
}

// A realm's row: realms are numbered in creation order, so its row is usually at id - 1.
RealmBlockBases* find_realm_row(Heap& heap, Realm realm) {
  // Returns null for an unknown realm. The pointer goes into the vector itself, so it must not be
  // kept across anything that can add a realm.
  std::vector<RealmBlockBases>& rows = heap.kinds().realm_bases;
  // Id 0 is ruled out before the subtraction, which would otherwise wrap around. Realm 3, for
  // example, is looked for at index 2, and the id stored there is compared before the row is
  // trusted to be the right one. If it differs, the scan below finds the row wherever it is.
  if (realm.id() != 0 && realm.id() <= rows.size() && rows[realm.id() - 1].realm == realm.id()) return &rows[realm.id() - 1];
  for (RealmBlockBases& r : rows) {
    if (r.realm == realm.id()) return &r;
  }
  return nullptr;
}

// For callers that need the realm to exist: an unknown realm ends in an engine fault instead of a
// null result. As with find_realm_row, the reference lasts only until the vector grows.
RealmBlockBases& realm_row(Heap& heap, Realm realm) {
  if (RealmBlockBases* r = find_realm_row(heap, realm)) return *r;
  for (RealmBlockBases& r : heap.kinds().realm_bases) {
    if (r.realm == realm.id()) return r;
  }
  engine_fault("Couldn't find the record of a Realm");
}
const RealmBlockBases& realm_row(const Heap& heap, Realm realm) {
  // The cast selects the overload above, which only searches, and the result is const again for
  // the caller.
  return realm_row(const_cast<Heap&>(heap), realm);
}

// The engine's globals, in definition order.
enum class GlobalValue : uint8_t { GlobalThis, Infinity, NaN, Undefined, Function, Object };
// `value` decides how `arg` is read. The same number means different things: "Symbol" with 4 is
// builtin-function slot 4, while "Math" with 4 is the intrinsic object at offset 4. Rows of the
// other kinds ignore it.
struct GlobalRow {
  std::string_view name;
  GlobalValue value;
  uint8_t arg;  // builtin-function slot or object offset
};
// The order is observable, since both ways of setting up the globals define them in this order and
// own string keys are listed in creation order. The numbers must agree with the slot table and the
// object offsets; a wrong one would bind the name to another intrinsic without any error here.
constexpr GlobalRow kGlobals[] = {
    {"globalThis", GlobalValue::GlobalThis, 0}, {"Infinity", GlobalValue::Infinity, 0},
    {"NaN", GlobalValue::NaN, 0}, {"undefined", GlobalValue::Undefined, 0},
    {"eval", GlobalValue::Function, 55}, {"isFinite", GlobalValue::Function, 57},
    {"isNaN", GlobalValue::Function, 58}, {"parseFloat", GlobalValue::Function, 61},
    {"parseInt", GlobalValue::Function, 62}, {"decodeURI", GlobalValue::Function, 50},
    {"decodeURIComponent", GlobalValue::Function, 51}, {"encodeURI", GlobalValue::Function, 52},
    {"encodeURIComponent", GlobalValue::Function, 53}, {"escape", GlobalValue::Function, 54},
    {"unescape", GlobalValue::Function, 69}, {"AggregateError", GlobalValue::Function, 38},
    {"Array", GlobalValue::Function, 11}, {"ArrayBuffer", GlobalValue::Function, 28},
    {"BigInt", GlobalValue::Function, 7}, {"BigInt64Array", GlobalValue::Function, 20},
    {"BigUint64Array", GlobalValue::Function, 21}, {"Boolean", GlobalValue::Function, 3},
    {"DataView", GlobalValue::Function, 29}, {"Date", GlobalValue::Function, 8},
    {"Error", GlobalValue::Function, 5}, {"EvalError", GlobalValue::Function, 39},
    {"FinalizationRegistry", GlobalValue::Function, 31}, {"Float32Array", GlobalValue::Function, 22},
    {"Float64Array", GlobalValue::Function, 23}, {"Function", GlobalValue::Function, 1},
    {"Int8Array", GlobalValue::Function, 13}, {"Int16Array", GlobalValue::Function, 16},
    {"Int32Array", GlobalValue::Function, 18}, {"Iterator", GlobalValue::Function, 32},
    {"Map", GlobalValue::Function, 24}, {"Number", GlobalValue::Function, 6},
    {"Object", GlobalValue::Function, 0}, {"Promise", GlobalValue::Function, 33},
    {"Proxy", GlobalValue::Function, 37}, {"RangeError", GlobalValue::Function, 40},
    {"ReferenceError", GlobalValue::Function, 41}, {"RegExp", GlobalValue::Function, 10},
    {"Set", GlobalValue::Function, 25}, {"String", GlobalValue::Function, 9},
    {"Symbol", GlobalValue::Function, 4}, {"SyntaxError", GlobalValue::Function, 42},
    {"TypeError", GlobalValue::Function, 43}, {"Uint8Array", GlobalValue::Function, 14},
    {"Uint8ClampedArray", GlobalValue::Function, 15}, {"Uint16Array", GlobalValue::Function, 17},
    {"Uint32Array", GlobalValue::Function, 19}, {"URIError", GlobalValue::Function, 44},
    {"WeakMap", GlobalValue::Function, 26}, {"WeakRef", GlobalValue::Function, 30},
    {"WeakSet", GlobalValue::Function, 27}, {"JSON", GlobalValue::Object, 26},
    {"Math", GlobalValue::Object, 4}, {"Reflect", GlobalValue::Object, 41},
};
// Adding or dropping a row stops the build until this count is changed as well.
static_assert(std::size(kGlobals) == 58);

// The value of a default global and whether it is fixed (not writable, not configurable).
std::pair<Value, bool> global_value(const Intrinsics& in, const GlobalRow& g, Value global_this) {
  // `global_this` is used by the globalThis row alone. It is passed in because the two callers get
  // it from different places: the new object itself, or the global environment.
  switch (g.value) {
    case GlobalValue::GlobalThis: return {global_this, false};
    case GlobalValue::Infinity: return {*Value::try_from_f64(std::numeric_limits<double>::infinity()), true};
    case GlobalValue::NaN: return {*Value::try_from_f64(std::numeric_limits<double>::quiet_NaN()), true};
    case GlobalValue::Undefined: return {Value::undefined(), true};
    case GlobalValue::Function: return {Value::heap(ValueTag::BuiltinFunction, in.builtin_function_base + g.arg), false};
    case GlobalValue::Object: return {Object::ordinary(in.object(static_cast<IntrinsicObjectIndexes>(g.arg))).value(), false};
  }
  engine_fault("a default global without a value");
}

// A realm's default global object with its default bindings already in place: the object that
// SetRealmGlobalObject without a global object followed by SetDefaultGlobalBindings makes
// (globalThis is the object itself), built in one step instead of one definition per global.
Object default_global_object(Agent& agent, Realm realm) {
  Heap& heap = agent.heap();
  const Intrinsics in = realm_intrinsics(heap, realm);
  // The handle is taken before the object has any contents, so that the globalThis property can
  // refer to the very object being built.
  const OrdinaryObject o = builders::new_uninitialised(heap);
  builders::PropertyList list(static_cast<uint32_t>(std::size(kGlobals)), "more default globals than declared");
  for (const GlobalRow& g : kGlobals) {
    const auto [v, fixed] = global_value(in, g, Object::ordinary(o).value());
    // A fixed global such as NaN gets false, false, false; one such as Array gets true, false,
    // true, so scripts can replace or delete it.
    list.add(builders::value_property(PropertyKey::from_static_str(heap, g.name), v, !fixed, false, !fixed));
  }
  builders::create_intrinsic_backing_object(agent, o, Object::ordinary(in.object_prototype()), list, true);
  return Object::ordinary(o);
}

}  // namespace

Object global_object(const Heap& heap, Realm realm) {
  const RealmBlockBases& r = realm_row(heap, realm);
  // Handle 0 means that set_realm_global_object has not yet run for this realm.
  if (r.global_object == 0) engine_fault("a realm without a global object");
  return Object::ordinary(OrdinaryObject::from_id(r.global_object));
}

GlobalEnvironment global_environment(const Heap& heap, Realm realm) {
  const RealmBlockBases& r = realm_row(heap, realm);
  // The environment is stored only at the end of set_realm_global_object, so code that runs
  // earlier in realm creation must use find_global_environment instead.
  if (r.global_environment == 0) engine_fault("realm: the global environment is read before it exists");
  return GlobalEnvironment::from_id(r.global_environment);
}

// The lenient form of global_environment: an unregistered realm gives a default handle and a realm
// without an environment gives handle 0, so the caller has to test the result.
GlobalEnvironment find_global_environment(const Heap& heap, Realm realm) {
  const RealmBlockBases* r = find_realm_row(const_cast<Heap&>(heap), realm);
  return r == nullptr ? GlobalEnvironment() : GlobalEnvironment::from_id(r->global_environment);
}

// Returns a shared owner, so the host's data stays alive while the caller holds it. It is null
// when nothing was set.
std::shared_ptr<void> host_defined(const Heap& heap, Realm realm) { return realm_row(heap, realm).host_defined; }

void initialize_host_defined(Heap& heap, Realm realm, std::shared_ptr<void> host_object) {
  RealmBlockBases& row = realm_row(heap, realm);
  // The slot can be filled once. The test looks at the stored pointer, so passing null leaves the
  // slot open for a later call.
  if (row.host_defined) engine_fault("Attempted to replace Realm's [[HostDefined]] slot data.");
  row.host_defined = std::move(host_object);
}

void initialize_host_defined(GcAgent& gc_agent, RealmRoot root, std::shared_ptr<void> host_object) {
  initialize_host_defined(gc_agent.agent().heap(), gc_agent.get_realm_by_root(root), std::move(host_object));
}

// Sets both the realm's global object and its environment. It adds no default bindings itself:
// they are either in `global` already, or come from set_default_global_bindings afterwards.
void set_realm_global_object(Agent& agent, Realm realm, std::optional<Object> global, std::optional<Object> this_value) {
  Heap& heap = agent.heap();
  if (!global) {
    // An ordinary object with a shape of its own under %Object.prototype%.
    const Intrinsics in = realm_intrinsics(heap, realm);
    OrdinaryObject o = builders::new_uninitialised(heap);
    builders::PropertyList none(0, "the global object starts without properties");
    builders::create_intrinsic_backing_object(agent, o, Object::ordinary(in.object_prototype()), none, true);
    global = Object::ordinary(o);
  }
  // Only the id is stored in the realm's row, and global_object later reads it back as an ordinary
  // object. An object of another kind would lose its tag and be taken for an unrelated record.
  if (global->value().tag() != ValueTag::Object) engine_fault("a realm's global object must be an ordinary object");
  // Without an explicit this value, the global object is also what globalThis refers to.
  Object this_object = this_value.value_or(*global);
  // The row is looked up again after the environment is made, rather than holding one reference
  // across a call that creates heap records.
  realm_row(heap, realm).global_object = global->id();
  GlobalEnvironment env = new_global_environment(agent, global->value(), this_object.value());
  realm_row(heap, realm).global_environment = env.id();
  // Global-object binding sites made before now name another object.
  heap.invalidate_global_binding();
}

// Defines the globals one at a time through the object model, so it works on a global object that
// already has properties and may refuse a definition. It needs set_realm_global_object to have
// run. On an error it returns at once, and the globals defined up to then remain.
JsResult<Object> set_default_global_bindings(Agent& agent, Realm realm) {
  Heap& heap = agent.heap();
  const GlobalEnvironment env = global_environment(heap, realm);
  for (const GlobalRow& g : kGlobals) {
    // Handles are re-read for every definition: each may allocate and move records.
    const Intrinsics in = realm_intrinsics(heap, realm);
    const Object global = global_object(heap, realm);
    // globalThis is read from the environment, so a separate this value given to
    // set_realm_global_object is honoured here.
    const auto [v, fixed] = global_value(in, g, agent.environments().get(env).global_this);
    // The fields are value, writable, get, set, enumerable and configurable. The two empty ones
    // keep this a data property.
    PropertyDescriptor desc{v, !fixed, std::nullopt, std::nullopt, false, !fixed};
    TryOutcome<bool> done = try_define_own_property(agent, global, PropertyKey::from_static_str(heap, g.name), desc);
    if (!done) {
      // Three outcomes are told apart: a needed collection is an engine fault, any other error
      // goes to the caller unchanged, and a plain false becomes a TypeError naming the global.
      if (done.error().is_gc_needed()) engine_fault("defining a default global needed a collection");
      return zw::Err(done.error().error);
    }
    if (!*done) return zw::Err(agent.throw_exception(ErrorKind::TypeError, "Cannot define property " + std::string(g.name)));
  }
  return global_object(heap, realm);
}

JsResult<RealmRoot> try_create_default_realm(GcAgent& gc_agent) {
  // Refused before anything is made, so a refused realm leaves no records behind.
  if (!gc_agent.has_free_realm_root()) return zw::Err(GcAgent::realm_limit_error());
  Agent& agent = gc_agent.agent();
  // Object and global environment records answer through the object model's internal methods.
  install_object_binding_operations(agent);
  Realm realm = create_realm(agent);
  // The new realm has to be the running one from here on. This function does not pop the context
  // again, so it is still in place when the caller gets the root.
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  // SetRealmGlobalObject(realm, undefined, undefined) and SetDefaultGlobalBindings(realm), with
  // the global object built whole: nothing can run between the two, so no one sees it empty.
  set_realm_global_object(agent, realm, default_global_object(agent, realm), std::nullopt);
  return gc_agent.root_realm(agent.get_created_realm_root());
}

// For callers that cannot handle a refusal: an error from try_create_default_realm ends in an
// engine fault here, whereas the other function hands it back.
RealmRoot create_default_realm(GcAgent& gc_agent) {
  JsResult<RealmRoot> root = try_create_default_realm(gc_agent);
  if (!root) engine_fault("Only up to 256 simultaneous Realms are supported");
  return *root;
}

namespace {

// The realm made in a new heap of its own, kept for the life of the process: the image that
// create_realm copies into every new heap instead of building the same records again (a new
// heap is filled alike every time, so the copy is exact: the same records under the same
// handles). Only read after it is made, so engines on several threads copy it at once.
struct RealmImage {
  // Members are initialised in declaration order, and the agent is constructed with these hooks,
  // so they must stay declared before it.
  HostHooks hooks;
  Agent agent{AgentOptions{}, hooks};
  Realm realm;
};

const RealmImage& realm_image() {
  // The static is initialised once, and threads arriving meanwhile wait for it. The object is
  // never deleted, so no destructor runs at exit while another thread could still be copying.
  static const RealmImage* const image = [] {
    auto* made = new RealmImage;
    // This must call the table builder directly. create_realm would see a fresh heap, ask for the
    // image again and enter this initialiser while it is still running.
    made->realm = create_realm_from_tables(made->agent);
    return made;
  }();
  return *image;
}

}  // namespace

// Builds the image ahead of time, so that the first create_realm does not have to. Later calls
// find it made and do nothing.
void prepare_realm_image() { (void)realm_image(); }

// Picks between copying and building. A second realm in the same heap is built from the tables,
// because the heap then holds more than its initial records.
Realm create_realm(Agent& agent) {
  Heap& heap = agent.heap();
  // The image's handles are only right in a heap where the same positions are free. With other
  // records already present, they would point at those instead.
  if (heap.holds_only_initial_records()) {
    const RealmImage& image = realm_image();
    // The copy may decline, in which case control falls through to the table builder.
    if (heap.copy_records_from(image.agent.heap())) {
      // Copying brings over heap records only. These operations belong to the agent, so they are
      // installed separately here; create_realm_from_tables does it for itself.
      install_realm_operations(agent);
      // The image's handle is valid in this heap too, since the copied records keep their
      // positions.
      return image.realm;
    }
  }
  return create_realm_from_tables(agent);
}

void install_realm_operations(Agent& agent) {
  // The promise jobs' work and the promise functions' [[Call]].
  promise_abstract_operations::install(agent);
  // The finalization cleanup jobs' work.
  weak_ref::install_cleanup_jobs(agent);
}

// Works in two phases: first it reserves every block with blank records so that all handles are
// known, then create_intrinsics fills them. Intrinsics refer to each other in cycles, such as a
// constructor and its prototype, so neither could be completed before the other has a handle.
Realm create_realm_from_tables(Agent& agent) {
  Heap& heap = agent.heap();
  install_realm_operations(agent);
  // With two realms present the new id is 3, which matches index 2 in find_realm_row. Id 0 stays
  // free to mean no realm.
  const Realm realm = Realm::from_id(static_cast<uint32_t>(heap.kinds().realm_bases.size() + 1));
  Intrinsics in;
  // Reserve each block in one vector growth, then append its blank records.
  heap.grow([&] {
    heap.kinds().builtin_functions.reserve(heap.kinds().builtin_functions.size() + kIntrinsicBuiltinFunctionCount);
    heap.kinds().primitive_objects.reserve(heap.kinds().primitive_objects.size() + kIntrinsicPrimitiveObjectCount);
  });
  for (uint32_t i = 0; i < kIntrinsicObjectCount; ++i) {
    OrdinaryObject o = builders::new_uninitialised(heap);
    if (i == 0) in.object_base = o.id();
    else if (o.id() != in.object_base + i) engine_fault("a realm's intrinsic objects are not one run");
  }
  for (uint32_t i = 0; i < kIntrinsicPrimitiveObjectCount; ++i) {
    // Value and backing object are placeholders until step 3 of create_intrinsics.
    PrimitiveObject p = records::create_primitive_object(heap, PrimitiveObjectRecord{Value::boolean(false), 0});
    if (i == 0) in.primitive_object_base = p.id();
  }
  for (uint32_t i = 0; i < kIntrinsicBuiltinFunctionCount; ++i) {
    BuiltinFunctionRecord r;
    // The blank record already has its behaviour and realm; name, length and backing object follow
    // in write_slot.
    r.behaviour = &behaviour_entry(realm_tables::slot_rows()[i].behaviour);
    r.realm = realm.id();
    BuiltinFunction f = records::create_builtin_function(heap, r);
    if (i == 0) in.builtin_function_base = f.id();
  }
  // Only the handle is needed now. The array gets its backing object in create_intrinsics.
  in.array_prototype_id = array::create_empty(heap).id();
  // This is a prediction: the next shape gets the id shape_count + 1. With 10 shapes present the
  // base is 11, and the intrinsic ones must become 11 to 14. No shape may be created between this
  // line and the first step of create_intrinsics.
  in.object_shape_base = static_cast<uint32_t>(heap.shape_count() + 1);
  // The handles are final at this point, though most of the records behind them are still blank.
  register_realm_intrinsics(heap, realm, in);
  // Global binding sites check the running realm once there is more than one.
  RealmMode& mode = heap.global_binding_cache().realm_mode;
  // The first realm moves the mode from NoRealm to OneRealm, the second to ManyRealms, and further
  // ones leave it there.
  mode = mode == RealmMode::NoRealm ? RealmMode::OneRealm : RealmMode::ManyRealms;
  heap.global_binding_cache().advance_generation();
  create_intrinsics(agent, realm, in);
  return realm;
}

// Fills the blocks that `in` describes, which must have been reserved and registered already. The
// steps depend on their order: shapes come first because their ids were predicted, and the
// function records are in place before any table refers to them.
void create_intrinsics(Agent& agent, Realm realm, const Intrinsics& in) {
  Heap& heap = agent.heap();
  // 1. The four intrinsic shapes, before anything else creates a shape; each must land where
  //    the shape base says.
  const uint64_t shape_protos[kIntrinsicShapeCount] = {
      Object::ordinary(in.object_prototype()).value().raw(),
      Value::heap(ValueTag::Array, in.array_prototype_id).raw(),
      Value::heap(ValueTag::PrimitiveObject, in.primitive_object_base + 1).raw(),
      Value::heap(ValueTag::PrimitiveObject, in.primitive_object_base + 2).raw()};
  // The position in `shape_protos` decides the id, so its order is part of the layout: object,
  // array, integer wrapper, string wrapper. The boolean wrapper, at offset 0 of the primitive
  // block, has no entry.
  for (uint32_t i = 0; i < kIntrinsicShapeCount; ++i) {
    ObjectShape s = heap.create_shape(shape_protos[i], {}, ObjectShape());
    if (s.id() != in.object_shape_base + i) engine_fault("an intrinsic shape did not land at its reserved place");
  }
  // 2. The builtin-function block: every slot gets its record (constructors with their backing
  //    object), so that no slot is left blank whichever builder fills its properties.
  for (uint32_t slot = 0; slot < kIntrinsicBuiltinFunctionCount; ++slot) {
    // Constructors take the lowest slots and their backing objects lie in the same order, so slot
    // 5 gets the object at kConstructorBackingObjectStart + 5. For the remaining slots 0 means no
    // backing object.
    uint32_t backing = slot < kIntrinsicConstructorCount ? in.object_base + kConstructorBackingObjectStart + slot : 0;
    write_slot(agent, realm, in, slot, backing);
  }
  // 3. The primitive wrappers' values and backing objects; Array.prototype's backing object.
  const Value primitive_values[kIntrinsicPrimitiveObjectCount] = {Value::boolean(false), Value::integer(0),
                                                                  String::empty().value()};
  for (uint32_t i = 0; i < kIntrinsicPrimitiveObjectCount; ++i) {
    PrimitiveObjectRecord& r = heap.kinds().primitive_objects[in.primitive_object_base - 1 + i];
    r.primitive = primitive_values[i];
    // Relies on the three wrapper prototypes' backing objects having consecutive offsets, starting
    // with the boolean one and in the order of `primitive_values`.
    r.backing = in.object_base + static_cast<uint32_t>(IntrinsicObjectIndexes::BooleanPrototypeBackingObject) + i;
  }
  array::set_backing_object(heap, Array::from_id(in.array_prototype_id),
                            in.object(IntrinsicObjectIndexes::ArrayPrototypeBackingObject));
  // 4. The objects of the property tables, in creation order.
  for (const realm_tables::ObjectTable& t : realm_tables::object_tables()) fill_object(agent, realm, in, t);
  // 5. The constructors' backing objects and the intrinsics whose own builders have not landed.
  build_constructors(agent, realm, in);
}

// Writes the realm's intrinsics as text, one line for each property under the name of its object.
// Order follows the tables and the objects' own keys, so a change in property order shows up in
// the output as well as a change in attributes.
std::string dump_intrinsics(Agent& agent, Realm realm) {
  Heap& heap = agent.heap();
  const Intrinsics in = realm_intrinsics(heap, realm);
  std::string out;
  auto dump_object = [&](std::string_view name, Object o) {
    out += name;
    out += '\n';
    std::vector<PropertyKey> keys = *try_own_property_keys(agent, o);
    for (PropertyKey k : keys) {
      std::optional<PropertyDescriptor> d = *try_get_own_property(agent, o, k);
      if (!d) continue;
      out += "  " + k.display(heap) + " ";
      // A writable, configurable data property prints as "w-c". An accessor has no writable flag,
      // so it prints as "accessor -c".
      out += d->is_accessor() ? "accessor " : (d->writable.value_or(false) ? "w" : "-");
      out += d->enumerable.value_or(false) ? "e" : "-";
      out += d->configurable.value_or(false) ? "c" : "-";
      auto show_function = [&](std::optional<Value> v, const char* what) {
        // Anything but a builtin function prints nothing. A getter gives, for example,
        // get:name="get size" length=0, and an accessor with both halves prints both on the same
        // line.
        if (!v || v->tag() != ValueTag::BuiltinFunction) return;
        const BuiltinFunctionRecord& r = builtin_function::record(heap, BuiltinFunction::from_id(v->heap_id()));
        std::optional<String> n = String::try_from(r.name);
        out += std::string(" ") + what + "name=\"" + (n ? n->to_string_lossy(heap) : std::string("<none>")) +
               "\" length=" + std::to_string(r.length);
      };
      // Only strings and integers have their value shown. Other values, such as fractional numbers
      // and objects, are represented by their flags alone.
      if (d->value && d->value->is_string()) {
        out += " value=\"" + String::try_from(*d->value)->to_string_lossy(heap) + "\"";
      } else if (d->value && d->value->tag() == ValueTag::Integer) {
        out += " value=" + std::to_string(d->value->integer_value());
      }
      show_function(d->value, "");
      show_function(d->get, "get:");
      show_function(d->set, "set:");
      out += '\n';
    }
  };
  for (const realm_tables::ObjectTable& t : realm_tables::object_tables()) {
    dump_object(t.name, Object::ordinary(in.object(static_cast<IntrinsicObjectIndexes>(t.offset))));
  }
  for (uint32_t slot = 0; slot < kIntrinsicConstructorCount; ++slot) {
    const realm_tables::SlotRow& row = realm_tables::slot_rows()[slot];
    // Slot 2 gets its label here instead of from the slot table, as it holds the function
    // prototype among the constructor slots.
    std::string name = slot == 2 ? std::string("Function.prototype") : std::string(row.name);
    dump_object(name, Object::ordinary(in.object(static_cast<IntrinsicObjectIndexes>(kConstructorBackingObjectStart + slot))));
  }
  out += "global functions\n";
  // These are read straight from the function block, so the dump does not need the realm to have a
  // global object yet.
  for (uint16_t slot : realm_tables::global_function_slots()) {
    const BuiltinFunctionRecord& r = builtin_function::record(heap, BuiltinFunction::from_id(in.builtin_function_base + slot));
    std::optional<String> n = String::try_from(r.name);
    out += "  name=\"" + (n ? n->to_string_lossy(heap) : std::string("<none>")) + "\" length=" + std::to_string(r.length) + "\n";
  }
  return out;
}

}  // namespace vemla::realm
