/*
 * Builds references of the six kinds by hand in a test realm, runs the full and try forms of read
 * and write on them, and compares values directly and failures by their message text. The fixture
 * turns an outcome of either form into a string, so the same expected text can be held against
 * both. Within a test the steps build on one another: a write made by one line is read back by a
 * later one, and call counters show whether script code ran. The last test hands references to the
 * agent as interpreter roots and reads through them after a collection.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/spec/reference.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"

namespace vemla {
namespace {

class ReferenceTest : public testing_support::RealmTest {
 protected:
  Object global() { return realm::global_object(heap, realm); }
  Value get_property(Object o, std::string_view k) { return *operations_on_objects::get(agent, o, key(k), gc); }
  std::string get_error(const SpecReference& r) { return error_of(reference::get_value(agent, r, gc)); }
  std::string put_error(const SpecReference& r, Value w) { return error_of(reference::put_value(agent, r, w, gc)); }
  // Folds the three outcomes of the try form into one string: a finished read, a case handed back
  // to the full form, and a thrown error. The hand-back is tested before the error is read,
  // because that outcome is not a thrown value.
  std::string try_get_error(const SpecReference& r) {
    auto t = reference::try_get_value(agent, r);
    if (t) return "no error";
    if (t.error().is_gc_needed()) return "cannot finish";
    // Wrapping the error in a full-form result lets `error_of` print it exactly as it does for
    // `get_error`, so the texts of both forms are comparable.
    return error_of(JsResult<Value>(zw::Err(t.error().error)));
  }
  // An object whose toString counts its calls and answers `text`.
  Object with_to_string(const std::string& text, int* calls) {
    // The function stored on the object keeps the raw `calls` pointer, so the counter must outlive
    // the last use of the object; the tests declare it as a local ahead of the object.
    Object o = object();
    put(o, "toString", function("toString_" + text, [this, text, calls](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
          ++*calls;
          return str(text);
        }).value());
    return o;
  }
};

TEST_F(ReferenceTest, UnresolvableNames) {
  Value x = str("undeclaredName");
  // Strictness makes no difference to a read: the non-strict reference here and the strict one
  // below give the same ReferenceError. It matters for writes, as the next checks show.
  EXPECT_EQ(get_error(SpecReference::unresolvable(x, false)), "ReferenceError: undeclaredName is not defined");
  EXPECT_EQ(try_get_error(SpecReference::unresolvable(x, true)), "ReferenceError: undeclaredName is not defined");
  EXPECT_EQ(put_error(SpecReference::unresolvable(x, true), Value::integer(1)),
            "ReferenceError: Cannot assign to undeclared variable 'undeclaredName'.");
  // Sloppy code creates a property of the global object, through both forms.
  EXPECT_EQ(put_error(SpecReference::unresolvable(x, false), Value::integer(1)), "no error");
  EXPECT_EQ(get_property(global(), "undeclaredName"), Value::integer(1));
  // A second name is used because the full form has just created `undeclaredName`; with `other`
  // the try form has to create the property itself rather than overwrite one.
  ASSERT_TRUE(reference::try_put_value(agent, SpecReference::unresolvable(str("other"), false), Value::integer(2)));
  EXPECT_EQ(get_property(global(), "other"), Value::integer(2));
}

TEST_F(ReferenceTest, GlobalVariablesAndThisValues) {
  // The variable is an ordinary property of the global object, so the reference made from the
  // global environment and `get_property` look at the same storage. The value goes 7, 8, 9, so a
  // read that missed the latest write would show an older number.
  put(global(), "g", Value::integer(7));
  Environment env = realm::global_environment(heap, realm);
  SpecReference r = SpecReference::variable(env, str("g"), false);
  EXPECT_EQ(*reference::get_value(agent, r, gc), Value::integer(7));
  EXPECT_EQ(reference::try_get_value(agent, r)->value, Value::integer(7));
  ASSERT_TRUE(reference::put_value(agent, r, Value::integer(8), gc));
  EXPECT_EQ(reference::try_get_value(agent, r)->value, Value::integer(8));
  ASSERT_TRUE(reference::try_put_value(agent, r, Value::integer(9)));
  EXPECT_EQ(get_property(global(), "g"), Value::integer(9));
  // A variable reference is not a property kind, yet with the global environment as its record it
  // answers the global object as this value.
  EXPECT_EQ(reference::get_this_value(agent, r), global().value());
  Object base = object();
  EXPECT_EQ(reference::get_this_value(agent, SpecReference::property(base.value(), key("p"), false)), base.value());
  // The base is an object and the this value is the number 3, so the answer shows that a super
  // reference gives its own this value, unconverted, and not the base.
  EXPECT_EQ(reference::get_this_value(agent, SpecReference::super_property(base.value(), Value::integer(3), key("p"), false)),
            Value::integer(3));
}

TEST_F(ReferenceTest, ReadsOfUndefinedAndNullNameTheKeyBeforeConvertingIt) {
  // The symbol's description, `tag`, is what the second case expects to see quoted in the message,
  // which shows that a symbol key is named without being converted to a string.
  Value sym = Value::heap(ValueTag::Symbol, symbols::create(heap, String::from_str(heap, "tag")).id());
  const std::pair<SpecReference, const char*> cases[] = {
      {SpecReference::property(Value::undefined(), key("foo"), false), "TypeError: Cannot read property 'foo' of undefined."},
      {SpecReference::property(Value::null(), PropertyKey::from(Symbol::from_id(sym.heap_id())), false),
       "TypeError: Cannot read property 'Symbol(\"tag\")' of null."},
      {SpecReference::property_expression(Value::null(), Value::integer(4), true), "TypeError: Cannot read property '4' of null."},
  };
  for (const auto& [r, want] : cases) {
    EXPECT_EQ(get_error(r), want);
    // None of these keys needs script code to be described, so the try form must produce the final
    // TypeError too and may not answer "cannot finish".
    EXPECT_EQ(try_get_error(r), want);
  }
  int calls = 0;
  Object k = with_to_string("never", &calls);
  SpecReference r = SpecReference::property_expression(Value::undefined(), k.value(), false);
  // The message names the object key by a fixed text. Had its toString run, the text would hold
  // 'never' and the counter would be 1.
  EXPECT_EQ(get_error(r), "TypeError: Cannot read property '[object Object]' of undefined.");
  EXPECT_EQ(calls, 0);
  // A write fails on the undefined base before the key is converted, so the counter is still 0
  // afterwards, though the message differs from that of the read.
  EXPECT_EQ(put_error(r, Value::integer(1)), "TypeError: Argument cannot be converted into an object");
  EXPECT_EQ(calls, 0);
}

TEST_F(ReferenceTest, PrimitiveBasesReadWithThePrimitiveAsReceiver) {
  // A getter on %Object.prototype% answers its this value.
  put_getter(object_prototype(), key("self"),
             function("self", [](Agent&, Value this_value, std::span<const Value>, GcScope&) -> JsResult<Value> { return this_value; }));
  Value s = str("text");
  // The getter returns its this value, so getting back the same string, and the number 1 on the
  // next line, shows that the primitive itself is passed as receiver and not a wrapper object.
  EXPECT_EQ(*reference::get_value(agent, SpecReference::property(s, key("self"), true), gc), s);
  EXPECT_EQ(*reference::get_value(agent, SpecReference::property(Value::integer(1), key("self"), true), gc), Value::integer(1));
  EXPECT_EQ(*reference::get_value(agent, SpecReference::property(s, key("length"), true), gc), Value::integer(4));
  // Own index properties of a string are found by the try form: unit 1 of "text" is "e".
  EXPECT_EQ(reference::try_get_value(agent, SpecReference::property(s, key("1"), true))->value, str("e"));
  // The try form hands the getter back.
  auto t = reference::try_get_value(agent, SpecReference::property(s, key("self"), true));
  ASSERT_TRUE(t);
  // The result reports a getter to call; the try read counts as successful although no value has
  // been produced yet.
  EXPECT_EQ(t->kind, TryGetResult::Kind::Get);
  // A key that needs ToPrimitive cannot be converted by the try form.
  int calls = 0;
  // The key object converts to "length", so the same reference first stops the try form with 0
  // calls and then reads 4, the length of "text", through the full form with exactly 1 call.
  SpecReference expr = SpecReference::property_expression(s, with_to_string("length", &calls).value(), true);
  EXPECT_EQ(try_get_error(expr), "cannot finish");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(*reference::get_value(agent, expr, gc), Value::integer(4));
  EXPECT_EQ(calls, 1);
}

TEST_F(ReferenceTest, StrictWritesThatAreRefusedNameTheBase) {
  int calls = 0;
  Object frozen = with_to_string("the frozen one", &calls);
  // Despite the variable name the object is not frozen: it has one property, `x` with the value 1,
  // whose writes are refused. The same descriptor is used again for `stopping` below.
  ordinary::PropertyDescriptor read_only{Value::integer(1), false, std::nullopt, std::nullopt, true, true};
  ASSERT_TRUE(*try_define_own_property(agent, frozen, key("x"), read_only));
  SpecReference strict = SpecReference::property(frozen.value(), key("x"), true);
  EXPECT_EQ(put_error(strict, Value::integer(2)), "TypeError: Could not set property 'x' of the frozen one.");
  // The one call is the message being made: "the frozen one" comes from running the base's
  // toString after the write was refused.
  EXPECT_EQ(calls, 1);
  // The try form leaves the text, which runs toString, to the full form.
  EXPECT_TRUE(reference::try_put_value(agent, strict, Value::integer(2)).error().is_gc_needed());
  // Sloppy writes are refused silently.
  EXPECT_EQ(put_error(SpecReference::property(frozen.value(), key("x"), false), Value::integer(2)), "no error");
  // Neither the strict nor the sloppy attempt to store 2 may have changed the property.
  EXPECT_EQ(get_property(frozen, "x"), Value::integer(1));
  // A primitive base: the wrapper refuses its own index, the text is the string's.
  SpecReference on_string = SpecReference::property(str("abc"), key("0"), true);
  EXPECT_EQ(put_error(on_string, Value::integer(2)), "TypeError: Could not set property '0' of abc.");
  // Unlike the object above, a string base needs no script code to be described, so the try form
  // delivers the complete TypeError instead of handing the case back.
  auto t = reference::try_put_value(agent, on_string, Value::integer(2));
  ASSERT_FALSE(t);
  EXPECT_EQ(error_of(JsResult<Value>(zw::Err(t.error().error))), "TypeError: Could not set property '0' of abc.");
  // A termination while making the text is not hidden behind the kind name.
  Object stopping = object();
  put(stopping, "toString", function("stop", [this](Agent& a, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
        // Asks for a stop and sets the countdown so that the very next `charge` polls for it. The
        // call then fails with the termination error, which this toString passes on to whoever was
        // building the message.
        hooks.stop = true;
        a.poll_countdown = 1;
        auto charged = a.charge();
        return zw::Err(charged.error());
      }).value());
  ASSERT_TRUE(*try_define_own_property(agent, stopping, key("x"), read_only));
  EXPECT_EQ(put_error(SpecReference::property(stopping.value(), key("x"), true), Value::integer(2)),
            "Error: Script terminated: interrupted");
}

TEST_F(ReferenceTest, SuperWritesUseTheThisValueAsReceiver) {
  // The two objects are unrelated, so the place where a property lands tells which of them was
  // used as receiver.
  Object home_proto = object();
  Object self = object();
  SpecReference r = SpecReference::super_property(home_proto.value(), self.value(), key("x"), true);
  ASSERT_TRUE(reference::put_value(agent, r, Value::integer(5), gc));
  EXPECT_EQ(get_property(self, "x"), Value::integer(5));
  // The base must stay untouched: a super write looks up setters and read-only properties from the
  // base but stores on the this value.
  EXPECT_EQ(get_property(home_proto, "x"), Value::undefined());
  // Reads go to the base with the this value as receiver.
  put_getter(home_proto, key("who"),
             function("who", [](Agent&, Value this_value, std::span<const Value>, GcScope&) -> JsResult<Value> { return this_value; }));
  EXPECT_EQ(*reference::get_value(agent, SpecReference::super_property(home_proto.value(), self.value(), key("who"), true), gc),
            self.value());
  int calls = 0;
  SpecReference expr =
      SpecReference::super_expression(home_proto.value(), self.value(), with_to_string("y", &calls).value(), true);
  // The unconverted key becomes "y" by a single toString call; a second conversion during the
  // write would show as 2 in the counter.
  ASSERT_TRUE(reference::put_value(agent, expr, Value::integer(6), gc));
  EXPECT_EQ(get_property(self, "y"), Value::integer(6));
  EXPECT_EQ(calls, 1);
}

TEST_F(ReferenceTest, PrivateElements) {
  // `absent` is left out of the element list below, so it stands for a private name the object was
  // not given.
  const PropertyKey field = PropertyKey::private_name(1), method = PropertyKey::private_name(2),
                    getter_only = PropertyKey::private_name(3), setter_only = PropertyKey::private_name(4),
                    absent = PropertyKey::private_name(5);
  // The setter captures this local by reference, so it has to stay in scope for as long as the
  // setter can be called.
  Value stored;
  Object getter = returning("get", Value::integer(30));
  Object setter = function("set", [&stored](Agent&, Value, std::span<const Value> args, GcScope&) -> JsResult<Value> {
    stored = args[0];
    return Value::undefined();
  });
  Object instance = object();
  // The field entry carries no value, while the method and the accessors bring their functions
  // along. That is why the latter are present at once and the field is not.
  const ordinary::PrivateElement elements[] = {
      {ordinary::PrivateElementKind::Field, field, {}, {}},
      {ordinary::PrivateElementKind::Method, method, returning("m", Value::integer(1)).value(), {}},
      {ordinary::PrivateElementKind::Getter, getter_only, getter.value(), {}},
      {ordinary::PrivateElementKind::Setter, setter_only, setter.value(), {}},
  };
  ASSERT_TRUE(*ordinary::add_private_elements(heap, OrdinaryObject::from_id(instance.id()), elements));
  auto prop = [&](Value base, PropertyKey k) { return SpecReference::property(base, k, true); };
  Value o = instance.value();
  // A field is not there for reads, writes and `in` until its initialiser gave it its value.
  Object fresh = object();
  // `fresh` gets the same elements as `instance` but its field is left without a value, so the
  // error is the one also given for a private name that was not added.
  ASSERT_TRUE(*ordinary::add_private_elements(heap, OrdinaryObject::from_id(fresh.id()), elements));
  EXPECT_EQ(get_error(prop(fresh.value(), field)), "TypeError: can't access private field or method: object is not the right class");
  EXPECT_EQ(put_error(prop(fresh.value(), field), Value::integer(1)),
            "TypeError: can't access private field or method: object is not the right class");
  EXPECT_FALSE(operations_on_objects::private_element_present(heap, fresh, field));
  EXPECT_TRUE(operations_on_objects::private_element_present(heap, fresh, method));
  // The class's initialisation of the field.
  const std::optional<operations_on_objects::PrivateElementSlot> field_slot =
      operations_on_objects::private_element_find(heap, instance, field);
  ASSERT_TRUE(field_slot);
  // Storing into the slot directly stands in for running the initialiser. Undefined is a real
  // value here: it makes the field present, unlike the slot's state before this line.
  heap.object_values(field_slot->storage)[field_slot->offset] = Value::undefined();
  EXPECT_TRUE(operations_on_objects::private_element_present(heap, instance, field));
  ASSERT_TRUE(reference::put_value(agent, prop(o, field), Value::integer(10), gc));
  EXPECT_EQ(*reference::get_value(agent, prop(o, field), gc), Value::integer(10));
  ASSERT_TRUE(reference::try_put_value(agent, prop(o, field), Value::integer(11)));
  EXPECT_EQ(reference::try_get_value(agent, prop(o, field))->value, Value::integer(11));
  EXPECT_EQ(*reference::get_value(agent, prop(o, getter_only), gc), Value::integer(30));
  // The private getter is handed back uncalled by the try form, whereas the full form on the line
  // above called it and returned 30.
  EXPECT_EQ(reference::try_get_value(agent, prop(o, getter_only))->kind, TryGetResult::Kind::Get);
  ASSERT_TRUE(reference::put_value(agent, prop(o, setter_only), Value::integer(40), gc));
  EXPECT_EQ(stored, Value::integer(40));
  // Reading a private method gives the function itself; had it been called, the result would be
  // the integer 1.
  EXPECT_TRUE(reference::get_value(agent, prop(o, method), gc)->is_function());

  // The proxy's target is `instance`, which does have the field by now, so the errors expected for
  // the proxy show that private access is not forwarded to the target.
  Value proxy = Value::heap(ValueTag::Proxy, proxy::create(heap, instance, object()).id());
  // The flag selects the operation: true writes 0 through the reference, false reads it.
  const std::tuple<SpecReference, bool, const char*> errors[] = {
      {prop(object().value(), field), false, "TypeError: can't access private field or method: object is not the right class"},
      {prop(o, absent), true, "TypeError: can't access private field or method: object is not the right class"},
      {prop(Value::integer(1), field), false, "TypeError: can't access private field or method: object is not the right class"},
      {prop(o, method), true, "TypeError: cannot assign to private method"},
      {prop(o, getter_only), true, "TypeError: setting getter-only private field"},
      {prop(proxy, field), true, "Error: can't access private field or method: proxy private fields are not supported yet"},
  };
  for (const auto& [r, write, want] : errors) {
    if (write) {
      EXPECT_EQ(put_error(r, Value::integer(0)), want);
    } else {
      EXPECT_EQ(get_error(r), want);
    }
  }
  EXPECT_EQ(get_error(prop(o, setter_only)),
            "TypeError: can't access private field or method: field was defined without a getter");
  EXPECT_EQ(get_error(prop(proxy, field)),
            "Error: can't access private field or method: proxy private fields are not supported yet");
  EXPECT_FALSE(operations_on_objects::private_element_find(heap, Object::from_value(proxy), field));
  // For an accessor the slot also carries a descriptor, which tells it apart from a plain field
  // slot.
  auto slot = operations_on_objects::private_element_find(heap, instance, getter_only);
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->descriptor && slot->descriptor->is_accessor());
}

// A reference held outside the heap, rooted through the interpreter-roots hook, survives a
// collection with every handle rewritten: the base, the this value, a heap-string key word.
struct HeldReferences final : InterpreterRoots {
  std::vector<SpecReference> refs;
  void mark(WorkQueues& q) const override {
    for (const SpecReference& r : refs) mark_values(r, q);
  }
  // Takes the references by non-const reference because sweeping rewrites the handles in place;
  // rewriting copies would leave the held ones pointing at old positions.
  void sweep(const CompactionLists& c) override {
    for (SpecReference& r : refs) sweep_values(r, c);
  }
};

TEST_F(ReferenceTest, ReferencesAreTracedWhereTheInterpreterHoldsThem) {
  auto held = std::make_unique<HeldReferences>();
  // The raw pointer is taken before ownership moves to the agent, and is good until the roots are
  // reset at the end of the test.
  HeldReferences* refs = held.get();
  agent.environments().interpreter_roots = std::move(held);
  for (int i = 0; i < 50; ++i) object();  // garbage below the kept records, so they move
  // These locals are not rewritten by the collection; after it the test reads through `refs`
  // alone, whose handles are swept.
  Object base = object();
  put(base, "a key longer than seven", Value::integer(12));
  Object self = object();
  // The key is longer than the 7 bytes a small string holds, so its key word is a heap handle that
  // has to be marked and rewritten as well.
  PropertyKey long_key = key("a key longer than seven");
  refs->refs.push_back(SpecReference::super_property(base.value(), self.value(), long_key, true));
  refs->refs.push_back(SpecReference::property_expression(self.value(), str("another long key text"), false));
  collect(gc);
  const SpecReference& r = refs->refs[0];
  EXPECT_EQ(*reference::get_value(agent, r, gc), Value::integer(12));
  EXPECT_TRUE(r.this_value.is_object());
  // Base and this value were two objects before the collection and must still be two, so neither
  // handle was rewritten to the other's new position.
  EXPECT_NE(r.base, r.this_value);
  EXPECT_EQ(text(refs->refs[1].name), "another long key text");
  // Destroys the holder, which leaves `refs` and `r` dangling, so it has to stay the last step.
  agent.environments().interpreter_roots.reset();
}

}  // namespace
}  // namespace vemla
