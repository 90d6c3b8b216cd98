// Array exotic objects: ArrayCreate's bounds, ArraySetLength's truncation and writability, element
// definitions through the dispatch, and the fast-append bound.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"

namespace vemla {
namespace {

// The process's address space now, in bytes (0 when unknown).
uint64_t address_space_bytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long pages = 0;
  int read = std::fscanf(f, "%llu", &pages);
  std::fclose(f);
  return read == 1 ? pages * 4096 : 0;
}

class Arrays : public ::testing::Test, protected testing_realm::TestRealmAgent {
 protected:
  PropertyKey index(int64_t i) { return *PropertyKey::try_from(i); }
  Object array_of(std::initializer_list<int> values) {
    std::vector<Value> v;
    for (int x : values) v.push_back(Value::integer(x));
    return Object::make(ValueTag::Array, array::create_from_values(agent, v)->id());
  }
  bool define(Object a, PropertyKey k, const PropertyDescriptor& d) { return *try_define_own_property(agent, a, k, d); }
  PropertyDescriptor length(Value v) {
    PropertyDescriptor d;
    d.value = v;
    return d;
  }
  uint32_t len(Object a) { return array::len(heap(), Array::from_id(a.id())); }

  // In a child process: with the address space limited, reserving room for 2^32 elements of `a`
  // (holding 1, 2, 3) must fail with the allocator's reason and leave `a` as it was. Exits 0 when
  // it does (or when no limit can be set), 1 when not.
  [[noreturn]] void reserve_past_the_address_space(Object a) {
    uint64_t now = address_space_bytes();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = now + (uint64_t{256} << 20);
    if (now == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(0);
    // A reservation the heap limit and the largest single allocation allow (2 GiB of slots),
    // so that the allocator, not a limit, refuses it.
    agent.set_heap_limit(uint64_t{1} << 40);
    auto r = array::reserve(agent, Array::from_id(a.id()), (uint32_t{1} << 28) - 16);
    bool ok = !r && r.error().kind == ErrorKind::RangeError &&
              agent.error_message(r.error()) == "memory allocation failed because the memory allocator returned an error" &&
              len(a) == 3 && try_get(agent, a, index(2), a.value())->value == Value::integer(3);
    // A length set on a separately grown vector that cannot reserve its slots: the same error,
    // the length as it was.
    auto index = heap().elements().allocate(ElementArrayKey::E32, {});
    Array wide = records::create_array(heap(), ElementsVector{0, *index, ElementArrayKey::E32, true});
    auto set = array::set_len(agent, wide, UINT32_MAX - 3);
    ok = ok && !set && set.error().kind == ErrorKind::RangeError && array::len(heap(), wide) == 0;
    std::_Exit(ok ? 0 : 1);
  }
};

TEST_F(Arrays, ArrayCreateBounds) {
  auto too_long = array::array_create_of_length(agent, uint64_t{1} << 32);
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().message, "invalid array length");
  EXPECT_EQ(too_long.error().kind, ErrorKind::RangeError);
  // Above 4096 slots the heap limit is asked before anything is allocated.
  agent.set_heap_limit(1 << 20);
  size_t arrays = heap().kinds().arrays.size();
  auto huge = array::array_create(agent, 0, 1 << 22, std::nullopt);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().kind, ErrorKind::RangeError);
  EXPECT_EQ(heap().kinds().arrays.size(), arrays);
  // The default prototype makes no backing object; another one does.
  auto plain = array::array_create(agent, 3, 3, Object::make(ValueTag::Array, intrinsics.array_prototype_id));
  EXPECT_FALSE(array::backing_object(heap(), *plain));
  auto other = array::array_create(agent, 0, 0, Object::ordinary(intrinsics.object_prototype()));
  EXPECT_TRUE(array::backing_object(heap(), *other));
}

// A short list made in its class's free room (an array literal's path) is the array the general
// path makes: the same class, length, elements and holes, and the same bytes charged, for every
// class from 1 to 256 slots; 257 values and an empty list are left to the general path.
TEST_F(Arrays, ShortListsInRoomMatchTheGeneralPath) {
  const Value heap_double = Number::from_f64(heap(), 0.1).value();
  for (const uint32_t n : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 16u, 17u, 64u, 65u, 255u, 256u}) {
    std::vector<Value> values;
    for (uint32_t i = 0; i < n; ++i) values.push_back(i % 4 == 1 ? heap_double : i % 4 == 2 ? Value() : Value::integer(i));
    // The general path's array of that length: its class and charge.
    uint64_t before = heap().heap_bytes();
    Array general = *array::array_create(agent, n, n, std::nullopt);
    const uint64_t general_charge = heap().heap_bytes() - before;
    // The short path answers once its class has room and no released vector (the general path
    // takes those first, and grows a class without room).
    std::optional<Array> made;
    uint64_t charge = 0;
    for (int attempt = 0; attempt < 1000 && !made; ++attempt) {
      before = heap().heap_bytes();
      made = array::create_short_in_room(agent, values);
      charge = heap().heap_bytes() - before;
      if (!made) {
        ASSERT_TRUE(array::create_from_values(agent, values));
      }
    }
    ASSERT_TRUE(made) << n;
    EXPECT_EQ(charge, general_charge) << n;
    EXPECT_EQ(array::elements(heap(), *made).cap, array::elements(heap(), general).cap) << n;
    EXPECT_EQ(array::len(heap(), *made), n);
    for (uint32_t i = 0; i < n; ++i) {
      const std::optional<PropertyDescriptor> d = array::get_own_element(heap(), *made, i);
      if (!values[i].is_some()) {
        EXPECT_FALSE(d) << n << " hole " << i;
      } else {
        ASSERT_TRUE(d) << n << " element " << i;
        EXPECT_EQ(d->value, values[i]) << n << " element " << i;
      }
    }
  }
  EXPECT_FALSE(array::create_short_in_room(agent, {}));
  const std::vector<Value> long_list(257, Value::integer(7));
  EXPECT_FALSE(array::create_short_in_room(agent, long_list));
  EXPECT_EQ(array::len(heap(), *array::create_from_values(agent, long_list)), 257u);
}

// An array past 4,096 elements grows in place in a separately grown vector, without the class
// change that charges a flat one: its growth is charged as it happens, and the recount after a
// collection counts its slots, so a widget's push loop meets the heap limit instead of growing
// past it unseen.
TEST_F(Arrays, SeparatelyGrownArraysAreCharged) {
  Array a = *array::create_from_values(agent, {});
  const uint64_t before = heap().heap_bytes();
  for (int i = 0; i < 200000; ++i) ASSERT_TRUE(array::push(agent, a, Value::integer(i)));
  EXPECT_GE(heap().heap_bytes() - before, uint64_t{8} * 200000);
  agent.recount_heap_size();
  EXPECT_GE(agent.measured_usage, uint64_t{8} * 200000);
  EXPECT_EQ(agent.termination, TerminationReason::None);
  // Measured over a widget's limit: the script ends at its next poll.
  agent.set_heap_limit(uint64_t{1} << 20);
  agent.out_of_memory_fatal = true;
  agent.recount_heap_size();
  EXPECT_EQ(agent.termination, TerminationReason::OutOfMemory);
}

TEST_F(Arrays, TruncationStopsAtANonConfigurableElement) {
  Object a = array_of({0, 1, 2, 3, 4, 5});
  PropertyDescriptor fixed;
  fixed.configurable = false;
  ASSERT_TRUE(define(a, index(2), fixed));
  // length = 1 removes 5, 4, 3 and stops above 2: the definition answers false.
  EXPECT_FALSE(define(a, key("length"), length(Value::integer(1))));
  EXPECT_EQ(len(a), 3u);
  EXPECT_EQ(try_get(agent, a, index(2), a.value())->value, Value::integer(2));
  EXPECT_EQ(try_get(agent, a, index(3), a.value())->kind, TryGetResult::Kind::Unset);
  // A configurable descriptor below goes with the elements it covers.
  EXPECT_TRUE(*try_delete(agent, a, index(1)));
  EXPECT_FALSE(*try_delete(agent, a, index(2)));
}

TEST_F(Arrays, LengthWritabilityAndAttributes) {
  struct Case {
    const char* name;
    PropertyDescriptor desc;
    bool answer;
    uint32_t length_after;
  };
  PropertyDescriptor enumerable = length(Value::integer(3));
  enumerable.enumerable = true;
  PropertyDescriptor same_read_only = length(Value::integer(3));
  same_read_only.writable = false;
  const Case cases[] = {
      {"enumerable true refused, nothing changes", enumerable, false, 3},
      {"same length, writable false", same_read_only, true, 3},
      {"larger after read-only", length(Value::integer(5)), false, 3},
      {"smaller after read-only", length(Value::integer(1)), false, 3},
  };
  Object a = array_of({1, 2, 3});
  for (const Case& c : cases) {
    EXPECT_EQ(define(a, key("length"), c.desc), c.answer) << c.name;
    EXPECT_EQ(len(a), c.length_after) << c.name;
  }
  // Elements past a read-only length are refused; assignments answer Unwritable.
  EXPECT_FALSE(define(a, index(3), PropertyDescriptor::data(Value::integer(9))));
  EXPECT_EQ(try_set(agent, a, key("length"), Value::integer(0), a.value())->kind, SetResult::Kind::Unwritable);
  // Lengths that are not array lengths throw.
  Object b = array_of({});
  auto bad = try_define_own_property(agent, b, key("length"), length(Value::try_from_f64(1.5).value()));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().error.message, "invalid array length");
}

TEST_F(Arrays, ElementsPastTheLengthGrowIt) {
  Object a = array_of({});
  ASSERT_TRUE(define(a, index(10), PropertyDescriptor::data(Value::integer(1))));
  EXPECT_EQ(len(a), 11u);
  EXPECT_EQ(try_get(agent, a, index(5), a.value())->kind, TryGetResult::Kind::Unset);
  EXPECT_FALSE(array::is_dense(heap(), Array::from_id(a.id())));
  std::vector<std::string> keys;
  for (PropertyKey k : std::vector<PropertyKey>(*try_own_property_keys(agent, a))) keys.push_back(k.display(heap()));
  EXPECT_EQ(keys, (std::vector<std::string>{"10", "length"}));
  // A named property goes to the backing object, after "length" in key order.
  ASSERT_TRUE(define(a, key("x"), PropertyDescriptor::data(Value::integer(2))));
  keys.clear();
  for (PropertyKey k : std::vector<PropertyKey>(*try_own_property_keys(agent, a))) keys.push_back(k.display(heap()));
  EXPECT_EQ(keys, (std::vector<std::string>{"10", "length", "x"}));
}

TEST_F(Arrays, FastAppendStopsBelowTheLastIndex) {
  Object a = array_of({1});
  EXPECT_TRUE(array::try_set_fast(agent, Array::from_id(a.id()), 1, Value::integer(2)));
  EXPECT_EQ(len(a), 2u);
  EXPECT_FALSE(array::try_set_fast(agent, Array::from_id(a.id()), 5, Value::integer(2)));
  // An array at length 2^32 - 2 takes its last element only through the full path.
  auto index = heap().elements().allocate(ElementArrayKey::E32, {});
  ElementsVector v{UINT32_MAX - 1, *index, ElementArrayKey::E32, true};
  Array full = records::create_array(heap(), v);
  EXPECT_FALSE(array::try_set_fast(agent, full, UINT32_MAX - 1, Value::integer(1)));
}

// Holes read undefined without a walk only while nothing on the default chain could answer them:
// an integer key on %Array.prototype% (its element) or on %Object.prototype%, or an array with
// another prototype, sends the read up the chain.

// A storage failure of the elements keeps its reason to the agent: the allocator's refusal is the
// RangeError that names it, the array is as it was, and the process goes on.
TEST_F(Arrays, StorageFailuresKeepTheirReason) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit and the sanitizer's shadow memory do not mix";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "an address-space limit and the sanitizer's shadow memory do not mix";
#endif
#endif
  Object a = array_of({1, 2, 3});
  EXPECT_EXIT(reserve_past_the_address_space(a), ::testing::ExitedWithCode(0), "");
}

TEST_F(Arrays, HolesReadAsUndefinedOnlyOverAnEmptyDefaultChain) {
  Object a = array_of({});
  ASSERT_TRUE(define(a, index(3), PropertyDescriptor::data(Value::integer(1))));
  Array arr = Array::from_id(a.id());
  EXPECT_TRUE(array::holes_read_as_undefined(agent, arr));
  // A named property on the array keeps the answer; a prototype change does not.
  ASSERT_TRUE(define(a, key("x"), PropertyDescriptor::data(Value::integer(2))));
  EXPECT_TRUE(array::holes_read_as_undefined(agent, arr));
  Object b = array_of({});
  ASSERT_TRUE(*try_set_prototype_of(agent, b, Object::ordinary(intrinsics.object_prototype())));
  EXPECT_FALSE(array::holes_read_as_undefined(agent, Array::from_id(b.id())));
  // A non-writable length or an element with attributes: no.
  Object c = array_of({1});
  ASSERT_TRUE(define(c, index(0), PropertyDescriptor{Value::integer(1), false, std::nullopt, std::nullopt, true, true}));
  EXPECT_FALSE(array::holes_read_as_undefined(agent, Array::from_id(c.id())));
  // An element of %Array.prototype%: every hole now reads it.
  Object proto = Object::make(ValueTag::Array, intrinsics.array_prototype_id);
  ASSERT_TRUE(define(proto, index(1), PropertyDescriptor::data(Value::integer(9))));
  EXPECT_FALSE(array::holes_read_as_undefined(agent, arr));
  EXPECT_EQ(try_get(agent, a, index(1), a.value())->value, Value::integer(9));
  ASSERT_TRUE(*try_delete(agent, proto, index(1)));
  ASSERT_TRUE(define(proto, key("length"), length(Value::integer(0))));
  EXPECT_TRUE(array::holes_read_as_undefined(agent, arr));
  // An integer key on %Object.prototype%.
  ASSERT_TRUE(define(Object::ordinary(intrinsics.object_prototype()), index(2), PropertyDescriptor::data(Value::integer(5))));
  EXPECT_FALSE(array::holes_read_as_undefined(agent, arr));
  EXPECT_EQ(try_get(agent, a, index(2), a.value())->value, Value::integer(5));
}

}  // namespace
}  // namespace vemla
