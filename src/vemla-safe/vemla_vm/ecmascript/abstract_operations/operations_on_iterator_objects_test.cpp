// Iterator operations: GetIterator's refusals, stepping and listing, IteratorClose precedence in
// both forms, a termination that is never dropped, endless iterators stopped by the interrupt, and
// iterator result objects.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"

namespace vemla {
namespace {

namespace it = operations_on_iterator_objects;
using testing_support::RealmTest;

// Iterators here are plain objects with native functions as methods, so each test decides exactly
// what "next" and "return" answer or throw.
class IteratorOperations : public RealmTest {
 protected:
  // An iterable whose iterator is itself, yielding 0 .. limit - 1 (endless when limit < 0).
  Object counting_iterable(int64_t limit) {
    Object o = object();
    put(o, key(WellKnownSymbol::Iterator), function("self", [](Agent&, Value self, std::span<const Value>, GcScope&) -> JsResult<Value> {
          return self;
        }).value());
    // The position is a property of the object, not of a record, so every record made from this
    // object continues where the last step stopped.
    put(o, "i", Value::integer(0));
    // The function captures the fixture for its put and key helpers, so it must not be called
    // after the fixture is gone.
    put(o, "next", function("next", [this, limit](Agent& a, Value self, std::span<const Value>, GcScope&) -> JsResult<Value> {
          Object me = Object::from_value(self);
          int64_t i = try_get(a, me, key("i"), self)->value.integer_value();
          put(me, "i", Value::integer(i + 1));
          // With limit 3, the calls for i = 0, 1 and 2 are not done, and i = 3 is done. The final
          // result still carries the value 3, which stepping drops. With limit -1 the test is
          // never true.
          auto r = it::create_iter_result_object(a, Value::integer(i), limit >= 0 && i >= limit);
          if (!r) return zw::Err(r.error());
          return r->value();
        }).value());
    return o;
  }
  Object thrower(const std::string& name, std::string_view message) {
    // The message is copied because the function may be called after the viewed text has gone.
    std::string text(message);
    return function(name, [text](Agent& a, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
      return zw::Err(a.throw_exception(ErrorKind::Error, text));
    });
  }
  std::string get_iterator_error(Value iterator_method) {
    Object o = object();
    put(o, key(WellKnownSymbol::Iterator), iterator_method);
    return error_of(it::get_iterator(agent, o.value(), gc));
  }
};

TEST_F(IteratorOperations, GetIteratorRefusals) {
  // A null method counts as absent, so GetIterator raises its own message, while the integer 1
  // below already fails in the method lookup.
  EXPECT_EQ(get_iterator_error(Value::null()), "TypeError: Iterator method cannot be undefined");
  EXPECT_EQ(get_iterator_error(Value::integer(1)), "TypeError: not a function");
  // This method can be called, but it answers 3; the refusal comes after the call, when the
  // iterator is checked.
  EXPECT_EQ(get_iterator_error(returning("prim", Value::integer(3)).value()), "TypeError: Iterator is not an object");
  EXPECT_EQ(error_of(it::get_iterator(agent, Value::undefined(), gc)),
            "TypeError: Argument cannot be converted into an object");
  // A "next" that is not a function gives no record; the caller decides.
  Object bad_next = object();
  put(bad_next, "next", Value::integer(1));
  // The arrow passes through the successful result to the optional inside: a missing record is an
  // answer here, not an error.
  EXPECT_FALSE(it::get_iterator_direct(agent, bad_next, gc)->has_value());
}

TEST_F(IteratorOperations, StepsAndLists) {
  auto record = **it::get_iterator(agent, counting_iterable(3).value(), gc);
  // This step consumes 0, which is why the list below begins at 1.
  EXPECT_EQ(**it::iterator_step_value(agent, record, gc), Value::integer(0));
  ScopedCollection list = *it::iterator_to_list(agent, record, gc);
  EXPECT_EQ(list.take_values(heap), (std::vector<Value>{Value::integer(1), Value::integer(2)}));
  // Stepping past the end stays done: the counter has moved on to 4, still not below the limit 3.
  EXPECT_FALSE(*it::iterator_step_value(agent, record, gc));
  // IteratorNext refuses a result that is no object.
  Object bad = object();
  // The record is built by hand, so no lookup takes place and only the answer of "next" is under
  // test.
  it::IteratorRecord r{bad, returning("n", Value::integer(1))};
  EXPECT_EQ(error_of(it::iterator_next(agent, r, std::nullopt, gc)), "TypeError: The iterator result was not an object");
}

TEST_F(IteratorOperations, CloseAfterAThrowKeepsTheFirstError) {
  Object iterator = object();
  put(iterator, "return", thrower("ret", "from return").value());
  JsError first = agent.throw_exception(ErrorKind::TypeError, "the first error");
  // The answer is the error itself and not a result, since a close after a throw has no successful
  // outcome.
  JsError e = it::iterator_close_with_error(agent, iterator, first, gc);
  EXPECT_EQ(agent.error_message(e), "the first error");
  // A getter for "return" that throws is dropped too.
  Object getter_throws = object();
  // Here the lookup of "return" fails before there is anything to call, a different path from the
  // throwing method above, with the same outcome.
  put_getter(getter_throws, key("return"), thrower("g", "from getter"));
  EXPECT_EQ(agent.error_message(it::iterator_close_with_error(agent, getter_throws, first, gc)), "the first error");
}

TEST_F(IteratorOperations, CloseWithAValueChecksTheReturnResult) {
  Object returns_one = object();
  put(returns_one, "return", returning("one", Value::integer(1)).value());
  EXPECT_EQ(error_of(it::iterator_close_with_value(agent, returns_one, Value::integer(7), gc)),
            "TypeError: Invalid iterator 'return' method return value");
  Object no_return = object();
  put(no_return, "return", Value::undefined());
  // An undefined "return" counts as absent: nothing is called and the completion 7 stands.
  EXPECT_EQ(*it::iterator_close_with_value(agent, no_return, Value::integer(7), gc), Value::integer(7));
  Object returns_object = object();
  put(returns_object, "return", returning("obj", object().value()).value());
  // The object that "return" answers is only checked for being an object; the caller gets its own
  // 7 back.
  EXPECT_EQ(*it::iterator_close_with_value(agent, returns_object, Value::integer(7), gc), Value::integer(7));
  Object throws = object();
  put(throws, "return", thrower("t", "from return").value());
  // Precedence is the reverse of closing after a throw: with a normal completion, the error of
  // "return" replaces the value 7.
  EXPECT_EQ(error_of(it::iterator_close_with_value(agent, throws, Value::integer(7), gc)), "Error: from return");
  Object not_callable = object();
  put(not_callable, "return", Value::integer(2));
  EXPECT_EQ(error_of(it::iterator_close_with_value(agent, not_callable, Value::integer(7), gc)),
            "TypeError: not a function");
}

// The interrupt raised while an iterator is being closed after an error ends the script: the
// termination is answered, not the error that caused the close.
TEST_F(IteratorOperations, CloseNeverDropsATermination) {
  int calls = 0;
  Object iterator = object();
  put(iterator, "return", function("counted", [&calls](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
        ++calls;
        return Value::undefined();
      }).value());
  hooks.stop = true;
  // With the countdown at 1, the very next counted call polls the hook, and that is the call of
  // "return".
  agent.poll_countdown = 1;
  JsError e = it::iterator_close_with_error(agent, iterator, agent.throw_exception(ErrorKind::TypeError, "first"), gc);
  EXPECT_EQ(agent.error_message(e), "Script terminated: interrupted");
  // The interrupt is raised before the function's body runs, so the counter stays at 0.
  EXPECT_EQ(calls, 0);
}

TEST_F(IteratorOperations, EndlessIteratorsStopAtTheInterrupt) {
  auto record = **it::get_iterator(agent, counting_iterable(-1).value(), gc);
  // The stop is set only after GetIterator, which itself calls a method; set earlier, it could end
  // the script before there is a record.
  hooks.stop = true;
  // This iterator never reports done, so the loop inside can end only through the termination
  // error.
  auto list = it::iterator_to_list(agent, record, gc);
  EXPECT_EQ(error_of(list), "Error: Script terminated: interrupted");
}

TEST_F(IteratorOperations, ResultObjectsShareOneShape) {
  Object a = *it::create_iter_result_object(agent, Value::integer(1), false);
  // By now the transitions for "value" and "done" exist, so this object is made directly on the
  // shape found through them; other values do not change the shape.
  Object b = *it::create_iter_result_object(agent, str("x"), true);
  auto keys = *try_own_property_keys(agent, a);
  // A hard stop, because the next checks index the first two keys.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].display(heap), "value");
  EXPECT_EQ(keys[1].display(heap), "done");
  EXPECT_EQ(heap.object(OrdinaryObject::from_id(a.id())).shape, heap.object(OrdinaryObject::from_id(b.id())).shape);
  EXPECT_EQ(try_get(agent, b, key("done"), b.value())->value, Value::boolean(true));
  EXPECT_EQ(**try_get_prototype_of(agent, a), object_prototype());
}

}  // namespace
}  // namespace vemla
