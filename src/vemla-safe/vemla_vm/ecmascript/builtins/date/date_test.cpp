// Date, Error and primitive-wrapper records: the time value as a Number (NaN when invalid), the
// second backing object as a death test, an error's kind, message and cause, and the wrapper
// type tests.

#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

// The result of try_from is dereferenced unchecked, so v must already be a Number; NaN counts as
// one.
double as_f64(Heap& heap, Value v) { return Number::try_from(v)->into_f64(heap); }

TEST(DateRecords, TimeValues) {
  Heap heap;
  Date d = date::create(heap, int64_t{1700000000123});
  EXPECT_EQ(date::time_value(heap, d), int64_t{1700000000123});
  // Exact equality is sound here: 1700000000123 needs more than 32 bits but lies below 2^53, so a
  // double holds it without rounding.
  EXPECT_EQ(as_f64(heap, date::time_value_number(heap, d)), 1700000000123.0);
  date::set_time_value(heap, d, std::nullopt);
  EXPECT_EQ(date::time_value(heap, d), std::nullopt);
  // NaN compares unequal to itself, so EXPECT_EQ could not pass here; isnan is the test that
  // works.
  EXPECT_TRUE(std::isnan(as_f64(heap, date::time_value_number(heap, d))));
  Date invalid = date::create(heap, std::nullopt);
  EXPECT_TRUE(std::isnan(as_f64(heap, date::time_value_number(heap, invalid))));
  // The earliest time value ECMAScript allows, 100,000,000 days before the epoch. Its magnitude is
  // still below 2^53 (about 9.007e15), so the conversion must be exact.
  EXPECT_EQ(as_f64(heap, date::time_value_number(heap, date::create(heap, int64_t{-8640000000000000}))), -8.64e15);
}

TEST(DateRecordsDeathTest, ASecondBackingObjectEndsTheEngine) {
  Heap heap;
  Date d = date::create(heap, int64_t{0});
  // The first call stays outside fault_of because it has to succeed; only the second one may
  // fault.
  date::set_backing_object(heap, d, heap.create_object(ObjectShape::from_id(1), {}));
  EXPECT_NE(::vemla::testing_support::fault_of([&] { date::set_backing_object(heap, d, heap.create_object(ObjectShape::from_id(1), {})); }).find("Date: a backing object set twice"), std::string::npos);
}

TEST(ErrorRecords, KindMessageAndCause) {
  Heap heap;
  Value text = Value::try_from_str("bad").value();
  // The cause is passed as a present undefined, not as nullopt, so the record has to keep the two
  // apart.
  Error e = error::create(heap, ErrorKind::RangeError, text, Value::undefined());
  EXPECT_EQ(error::kind(heap, e), ErrorKind::RangeError);
  EXPECT_EQ(error::message(heap, e), text);
  // An undefined cause is a cause; none is none.
  EXPECT_EQ(error::cause(heap, e), Value::undefined());
  Error bare = error::create(heap, ErrorKind::TypeError, std::nullopt, std::nullopt);
  EXPECT_EQ(error::message(heap, bare), std::nullopt);
  EXPECT_EQ(error::cause(heap, bare), std::nullopt);
}

TEST(PrimitiveObjectRecords, WrappedTypes) {
  Heap heap;
  // One expected answer for each type test. Exactly one flag is true in a row, so every wrapper is
  // also checked against the four tests that must reject it.
  struct Row {
    Value primitive;
    bool boolean, string, symbol, number, bigint;
  };
  // Number has two rows, an integer and a fraction, and both must answer to is_number_object. The
  // integer 3 and the bigint 3 share a numeric value, so only their type can separate them.
  const Row rows[] = {
      {Value::boolean(true), true, false, false, false, false},
      {Value::try_from_str("s").value(), false, true, false, false, false},
      {Value::heap(ValueTag::Symbol, heap.create_symbol({}).id()), false, false, true, false, false},
      {Value::integer(3), false, false, false, true, false},
      {Number::from_f64(heap, 0.5).value(), false, false, false, true, false},
      {Value::small_bigint(3), false, false, false, false, true},
  };
  for (const Row& r : rows) {
    PrimitiveObject o = primitive_object::create(heap, r.primitive);
    EXPECT_EQ(primitive_object::primitive_value(heap, o), r.primitive);
    EXPECT_EQ(primitive_object::is_boolean_object(heap, o), r.boolean);
    EXPECT_EQ(primitive_object::is_string_object(heap, o), r.string);
    EXPECT_EQ(primitive_object::is_symbol_object(heap, o), r.symbol);
    EXPECT_EQ(primitive_object::is_number_object(heap, o), r.number);
    EXPECT_EQ(primitive_object::is_bigint_object(heap, o), r.bigint);
  }
}

}  // namespace
}  // namespace vemla
