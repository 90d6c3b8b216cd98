// Error objects: "message" and "cause" answered by the record, and when a backing object appears.

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

// Builds errors straight from error::create, without running a constructor, so each test starts
// from a record with exactly the fields it asks for.
class ErrorObjectTest : public RealmTest {
 protected:
  Object make(bool with_message, bool with_cause) {
    std::optional<Value> m, c;
    if (with_message) m = str("boom");
    if (with_cause) c = Value::integer(9);
    return Object::make(ValueTag::Error, error::create(heap, ErrorKind::TypeError, m, c).id());
  }
  std::vector<std::string> keys(Object o) {
    std::vector<std::string> out;
    auto listed = internal_own_property_keys(agent, o, gc);
    // A failed listing yields a key that no expectation here contains, so the comparison fails
    // instead of passing as an empty list.
    if (!listed) return {"error"};
    for (PropertyKey k : *listed) out.push_back(k.display(heap));
    return out;
  }
  bool backing(Object o) { return get_backing_object(heap, o).has_value(); }
  using Keys = std::vector<std::string>;
};

TEST_F(ErrorObjectTest, RecordAnswersMessageAndCauseWithoutABackingObject) {
  struct Case {
    bool message, cause;
    Keys keys;
  };
  const Case cases[] = {{false, false, {}}, {true, false, {"message"}}, {false, true, {"cause"}},
                        {true, true, {"message", "cause"}}};
  for (const Case& c : cases) {
    Object e = make(c.message, c.cause);
    EXPECT_EQ(keys(e), c.keys);
    (void)internal_get(agent, e, key("message"), e.value(), gc);
    (void)internal_get_own_property(agent, e, key("cause"), gc);
    // Listing keys, getting a property and getting its descriptor are all reads, and none of them
    // may have made a backing object, even for a missing field.
    EXPECT_FALSE(backing(e));
  }
}

TEST_F(ErrorObjectTest, DeletesClearTheRecord) {
  Object e = make(true, true);
  EXPECT_TRUE(*internal_delete(agent, e, key("message"), gc));
  EXPECT_EQ(keys(e), Keys{"cause"});
  // The record has no such key, so the delete answers true and leaves the cause in place.
  EXPECT_TRUE(*internal_delete(agent, e, key("stack"), gc));
  EXPECT_EQ(keys(e), Keys{"cause"});
  EXPECT_FALSE(backing(e));
  // The inherited message shows through again.
  Value inherited = *internal_get(agent, e, key("message"), e.value(), gc);
  EXPECT_TRUE(inherited.is_string());
}

TEST_F(ErrorObjectTest, SetsStayInTheRecordWhileTheyCan) {
  struct Case {
    std::string key;
    Value value;
    bool backing;
    Keys keys;
  };
  // The first two rows are sets the record can answer. The number as message and the unknown key
  // both make try_set_in_record return false, so the ordinary set makes a backing object, and the
  // old fields must still be listed there first.
  const Case cases[] = {
      {"message", Value(), false, {"message", "cause"}},  // a string, filled below
      {"cause", Value::undefined(), false, {"message", "cause"}},
      {"message", Value::integer(5), true, {"message", "cause"}},
      {"other", Value::integer(1), true, {"message", "cause", "other"}},
  };
  for (const Case& c : cases) {
    Object e = make(true, true);
    // Undefined counts as a value here, so the cause row really stores undefined; the empty Value
    // alone is swapped for a string.
    Value v = c.value.is_some() ? c.value : str("x");
    ASSERT_TRUE(*internal_set(agent, e, key(c.key), v, e.value(), gc)) << c.key;
    EXPECT_EQ(backing(e), c.backing) << c.key;
    EXPECT_EQ(keys(e), c.keys) << c.key;
    EXPECT_EQ(*internal_get(agent, e, key(c.key), e.value(), gc), v) << c.key;
  }
}

// A message the error did not have is an ordinary, enumerable property of a backing object.
TEST_F(ErrorObjectTest, NewMessageIsAnOrdinaryEnumerableProperty) {
  // With no message in the record, try_set_in_record declines even a string.
  Object e = make(false, false);
  ASSERT_TRUE(*internal_set(agent, e, key("message"), str("x"), e.value(), gc));
  EXPECT_TRUE(backing(e));
  auto d = *internal_get_own_property(agent, e, key("message"), gc);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->enumerable.value_or(false));
  EXPECT_EQ(keys(e), Keys{"message"});
}

TEST_F(ErrorObjectTest, SetWithAnotherReceiverLeavesTheErrorAlone) {
  Object e = make(true, false);
  Object other = object();
  // The receiver is the other object, so the set must define the message there and the error's
  // record must not answer it.
  ASSERT_TRUE(*internal_set(agent, e, key("message"), str("m"), other.value(), gc));
  EXPECT_EQ(text(*internal_get(agent, e, key("message"), e.value(), gc)), "boom");
  EXPECT_EQ(text(*internal_get(agent, other, key("message"), other.value(), gc)), "m");
  EXPECT_FALSE(backing(e));
}

}  // namespace
}  // namespace vemla
