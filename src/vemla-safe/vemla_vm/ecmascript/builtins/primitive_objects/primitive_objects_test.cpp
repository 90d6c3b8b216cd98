// Primitive wrapper objects: the String exotic object's index properties and "length", the key
// order with a backing object, and the prototypes of wrappers without one.
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"

namespace vemla {
namespace {

using testing_support::RealmTest;
using ordinary::PropertyDescriptor;

class WrapperTest : public RealmTest {
 protected:
  Object wrap(Value primitive) { return *type_conversion::to_object(agent, primitive); }
  std::string keys(Object o) {
    std::string out;
    auto all = internal_own_property_keys(agent, o, gc);
    std::vector<PropertyKey> list = all ? *all : std::vector<PropertyKey>();
    for (PropertyKey k : list) {
      if (!out.empty()) out += ",";
      out += k.display(heap);
    }
    return out;
  }
  bool has_backing(Object o) { return get_backing_object(heap, o).has_value(); }
  bool set(Object o, PropertyKey k, Value v) { return *internal_set(agent, o, k, v, o.value(), gc); }
  PropertyKey index(int64_t i) { return *PropertyKey::try_from(i); }
};

TEST_F(WrapperTest, StringWrapperKeysAndOrder) {
  Object s = wrap(str("ab"));
  EXPECT_EQ(keys(s), "0,1,length");
  // Reading an index, "length" or a missing key makes no backing object.
  EXPECT_EQ(text(*internal_get(agent, s, index(1), s.value(), gc)), "b");
  EXPECT_EQ(*internal_get(agent, s, key("length"), s.value(), gc), Value::integer(2));
  EXPECT_TRUE(internal_get(agent, s, index(2), s.value(), gc)->is_undefined());
  EXPECT_FALSE(has_backing(s));
  // Array indexes of the backing object come before "length"; -1 and 2^32 - 1 (no array index)
  // follow it in creation order.
  EXPECT_TRUE(set(s, key("x"), Value::integer(1)));
  EXPECT_TRUE(set(s, index(5), Value::integer(1)));
  EXPECT_TRUE(set(s, index(-1), Value::integer(1)));
  EXPECT_TRUE(set(s, index(4294967295), Value::integer(1)));
  EXPECT_EQ(keys(s), "0,1,5,length,x,-1,4294967295");
  EXPECT_EQ(*internal_get(agent, s, index(-1), s.value(), gc), Value::integer(1));
}

TEST_F(WrapperTest, StringPropertiesCannotChange) {
  Object s = wrap(str("ab"));
  EXPECT_FALSE(set(s, index(0), str("z")));
  EXPECT_FALSE(set(s, key("length"), Value::integer(5)));
  EXPECT_FALSE(*internal_delete(agent, s, index(0), gc));
  EXPECT_FALSE(*internal_delete(agent, s, key("length"), gc));
  EXPECT_TRUE(*internal_delete(agent, s, index(2), gc));
  EXPECT_EQ(text(*internal_get(agent, s, index(0), s.value(), gc)), "a");
  // Defining an index: the same value with the same attributes is accepted and stores nothing.
  PropertyDescriptor same{str("a"), false, std::nullopt, std::nullopt, true, false};
  EXPECT_TRUE(*internal_define_own_property(agent, s, index(0), same, gc));
  EXPECT_FALSE(has_backing(s));
  PropertyDescriptor other{str("b"), false, std::nullopt, std::nullopt, true, false};
  EXPECT_FALSE(*internal_define_own_property(agent, s, index(0), other, gc));
  PropertyDescriptor writable{str("a"), true, std::nullopt, std::nullopt, true, false};
  EXPECT_FALSE(*internal_define_own_property(agent, s, index(0), writable, gc));
  auto d = *internal_get_own_property(agent, s, key("length"), gc);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->value, Value::integer(2));
  EXPECT_FALSE(*d->writable || *d->enumerable || *d->configurable);
}

TEST_F(WrapperTest, InlineAndHeapStringsAnswerAlike) {
  // Seven bytes are an inline string; the same text as a heap string (built by concatenation)
  // is the other form.
  Object inline_wrapper = wrap(str("abcdefg"));
  String heap_text = String::concat2(heap, *String::try_from(str("abcd")), *String::try_from(str("efg")));
  Object heap_wrapper = wrap(heap_text.value());
  EXPECT_EQ(keys(inline_wrapper), keys(heap_wrapper));
  for (int64_t i = 0; i < 8; ++i) {
    Value a = *internal_get(agent, inline_wrapper, index(i), inline_wrapper.value(), gc);
    Value b = *internal_get(agent, heap_wrapper, index(i), heap_wrapper.value(), gc);
    EXPECT_EQ(a.is_undefined(), b.is_undefined()) << i;
    if (!a.is_undefined()) {
      EXPECT_EQ(text(a), text(b)) << i;
    }
  }
  // A supplementary character is two code units, each its own index.
  Object pair = wrap(str("\U0001F600"));
  EXPECT_EQ(keys(pair), "0,1,length");
}

TEST_F(WrapperTest, PrototypesOfTheCurrentRealm) {
  struct Case {
    Value primitive;
    ProtoIntrinsics kind;
  };
  const Case cases[] = {
      {Value::boolean(true), ProtoIntrinsics::Boolean}, {Value::integer(3), ProtoIntrinsics::Number},
      {num(0.5), ProtoIntrinsics::Number},               {str("s"), ProtoIntrinsics::String},
      {symbol(), ProtoIntrinsics::Symbol},               {Value::small_bigint(1), ProtoIntrinsics::BigInt},
  };
  for (const Case& c : cases) {
    Object w = wrap(c.primitive);
    EXPECT_EQ(w.kind(), ValueTag::PrimitiveObject);
    EXPECT_TRUE(**internal_get_prototype_of(agent, w, gc) == intrinsic_default_proto(agent, c.kind));
    EXPECT_EQ(primitive_object::primitive_value(heap, PrimitiveObject::from_id(w.id())), c.primitive);
    EXPECT_FALSE(has_backing(w));
    // Other kinds have no own keys until something is stored.
    if (!c.primitive.is_string()) {
      EXPECT_EQ(keys(w), "");
    }
  }
}

}  // namespace
}  // namespace vemla
