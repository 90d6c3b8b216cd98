// The date-string parser: the strict, relaxed and free forms, each row a text and its time value
// (NaN for a refusal) under a host offset of +1 hour, so that local forms show.
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_parser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"

namespace vemla {
namespace {

using date_prototype::make_date;
using date_prototype::make_day;
using date_prototype::make_time;

// In milliseconds, and the same hour as the 3600 seconds the fixture sets on its hooks; change one
// and the other must follow.
constexpr double kHour = 3600000;

// Months count from 1 here, as in the texts, while make_day counts them from 0. Left-out time
// fields give midnight.
double at_utc(double y, double mo, double d, double h = 0, double mi = 0, double s = 0, double ms = 0) {
  return make_date(make_day(y, mo - 1, d), make_time(h, mi, s, ms));
}
// The same wall-clock time under the test's +01:00.
double at_local(double y, double mo, double d, double h = 0, double mi = 0, double s = 0) {
  // Local 10:00 is 09:00 UTC. There is no millisecond parameter, so a row with a fraction adds it
  // to the result.
  return at_utc(y, mo, d, h, mi, s) - kHour;
}

struct Case {
  std::string text;
  double value;  // NaN: refused
};

// hooks must stay declared before gc, and gc before agent, since members are initialised in that
// order and each is built from the one before.
class DateParser : public testing::Test {
 protected:
  testing_support::ZoneHooks hooks;
  GcAgent gc{{}, hooks};
  Agent& agent = gc.agent();
  DateParser() { hooks.standard = 3600; }
  void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      const double got = date_constructor::parse_date(agent, c.text);
      // NaN is unequal even to itself, so a refusal needs its own test.
      if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(got)) << "'" << c.text << "' gave " << got;
      } else {
        // Exact comparison holds: time values are whole milliseconds up to 8.64e15, below 2^53.
        EXPECT_EQ(got, c.value) << "'" << c.text << "'";
      }
    }
  }
};

// A text the strict pass refuses still goes to the later passes, so a NAN row means none of them
// read it. Days are only checked against 31, so 2021-02-31 rolls over to 3 March.
TEST_F(DateParser, StrictFormat) {
  check({
      {"2024-01-02", at_utc(2024, 1, 2)},
      {"2024-01-02T10:00", at_local(2024, 1, 2, 10)},
      {"2024-01-02T10:00Z", at_utc(2024, 1, 2, 10)},
      {"2024-01-02T10:00:00.000+02:00", at_utc(2024, 1, 2, 8)},
      {"2024-01-02T10:00:00.000-02", at_utc(2024, 1, 2, 12)},
      {"2024", at_utc(2024, 1, 1)},
      {"2024-05", at_utc(2024, 5, 1)},
      {"+002024-01-02T00:00:00Z", at_utc(2024, 1, 2)},
      {"-000001-01-01T00:00:00Z", at_utc(-1, 1, 1)},
      {"-000000-01-01", NAN},
      {"+275760-09-13T00:00:00.000Z", 8.64e15},
      {"+275760-09-13T00:00:00.001Z", NAN},
      {"-271821-04-20T00:00:00.000Z", -8.64e15},
      {"-271821-04-19T23:59:59.999Z", NAN},
      {"2024-01-02T24:00:00Z", at_utc(2024, 1, 3)},
      {"2024-01-02T24:00:01Z", NAN},
      {"2021-02-31", at_utc(2021, 3, 3)},
      {"2020-13-01", NAN},
      {"2020-00-01", NAN},
      {"2024-01-02T10:60Z", NAN},
  });
}

// The strict pass stops short on these: in "+0530" it takes "+05" and is left with "30". In ".05"
// the two digits give 5, padded to 50 ms. "T1:00Z" is settled as NaN by the relaxed pass and never
// reaches the free form.
TEST_F(DateParser, RelaxedFormat) {
  check({
      {"2024-01-02T10:00:00.123456Z", at_utc(2024, 1, 2, 10, 0, 0, 123)},
      {"2024-01-02T10:00:00,5Z", at_utc(2024, 1, 2, 10, 0, 0, 500)},
      {"2024-01-02T10:00:00.05Z", at_utc(2024, 1, 2, 10, 0, 0, 50)},
      {"2024-01-02T10:00:00+0530", at_utc(2024, 1, 2, 4, 30)},
      {"2024-01-02T10:00:00.5", at_local(2024, 1, 2, 10) + 500},
      {"2024-01-02T1:00Z", NAN},
      {"2024-01-02T10:00:00\u221201:00", at_utc(2024, 1, 2, 11)},
  });
}

// A leading space fails both ISO passes, so the date turns local, while plain "2020" is still
// taken by the strict pass as UTC. Numbers read month first, hence 31/12/2024 is refused. After
// hour and minute only a space, ":" or the end may follow, so "10:30pm" fails where "10:30:00pm"
// passes. In "/2024" the skipped word swallows the digits; in "/ 2024" the space saves them.
TEST_F(DateParser, FreeForm) {
  check({
      {" 2024-01-02", at_local(2024, 1, 2)},
      {" 2024-01-02T10:00Z", NAN},
      {"2024-01-02T10:00:00Z ", NAN},
      {"Tue Jan 02 2024 10:00:00 GMT+0100", at_utc(2024, 1, 2, 9)},
      {"Tue Jan 02 2024 10:00:00 GMT-0530", at_utc(2024, 1, 2, 15, 30)},
      {"Tue, 02 Jan 2024 10:00:00 GMT", at_utc(2024, 1, 2, 10)},
      {"2024-1-02", at_local(2024, 1, 2)},
      {"2024/01/02", at_local(2024, 1, 2)},
      {"2024-01-02 10:00", at_local(2024, 1, 2, 10)},
      {"12/31/2024 23:59:59", at_local(2024, 12, 31, 23, 59, 59)},
      {"31/12/2024", NAN},
      {"1/2/2020", at_local(2020, 1, 2)},
      {"1/2/20", at_local(2020, 1, 2)},
      {"5 Jan 49", at_local(2049, 1, 5)},
      {"5 Jan 50", at_local(1950, 1, 5)},
      {"Jan 5", at_local(2001, 1, 5)},
      {"January 5, 2020", at_local(2020, 1, 5)},
      {"Sept. 5 2020", at_local(2020, 9, 5)},
      {"Jan 5 2020 10:30 pm", at_local(2020, 1, 5, 22, 30)},
      {"Jan 5 2020 12:00 am", at_local(2020, 1, 5)},
      {"Jan 5 2020 12:30 pm", at_local(2020, 1, 5, 12, 30)},
      {"Jan 5 2020 13:00 am", NAN},
      {"Jan 5 2020 10:30pm", NAN},
      {"Jan 5 2020 10:30:00pm", at_local(2020, 1, 5, 22, 30)},
      {"Sat, 01 Jan 2000 00:00:00 PST", at_utc(2000, 1, 1, 8)},
      {"Sat, 01 Jan 2000 00:00:00 CEST", at_utc(1999, 12, 31, 22)},
      {"Sat, 01 Jan 2000 00:00:00 GMT (Coordinated (Universal) Time)", at_utc(2000, 1, 1)},
      {"Sat, 01 Jan 2000 00:00:00 GMT (Coordinated", NAN},
      {"Sat, 01 Jan 2000 00:00:00 GMT )", NAN},
      {"", NAN},
      {"x", NAN},
      {"undefined", NAN},
      {"2020", at_utc(2020, 1, 1)},
      {"Jan 2020", at_local(2020, 1, 1)},
      {"Jan 2020 -0", NAN},
      {"Jan 5 2020 2021", NAN},
      {"1 2 3 4", NAN},
      {"/", NAN},
      {"/2024", NAN},
      {"/ 2024", at_local(2024, 1, 1)},
      {"Jan\u00a02 2024", at_local(2024, 1, 2)},
      {std::string(127, 'x') + " Jan 2 2024", NAN},
      {std::string(120, 'x') + " 2024", at_local(2024, 1, 1)},
  });
}

// The opening takes 12 characters: with 200 more the text overruns the copy's 127 and is cut, with
// 100 more it fits at 112 and the open parenthesis is an error.
TEST_F(DateParser, CommentCutByTheCopyCountsAsClosed) {
  check({{"Jan 2 2024 (" + std::string(200, 'a'), at_local(2024, 1, 2)},
         {"Jan 2 2024 (" + std::string(100, 'a'), NAN}});
}

TEST_F(DateParser, LongTextsAreNaNInLinearTime) {
  const auto start = std::chrono::steady_clock::now();
  std::string digits(1 << 20, '7');
  EXPECT_TRUE(std::isnan(date_constructor::parse_date(agent, digits)));
  std::string bytes(1 << 20, '\0');
  // The cast keeps the low eight bits: 0, 131, then 6 (262 - 256). The leading NUL ends the
  // normalised copy at once, leaving it empty.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 7));
  EXPECT_TRUE(std::isnan(date_constructor::parse_date(agent, bytes)));
  // The limit covers both parses and the building of the texts; work quadratic in 2^20 characters
  // would be about 10^12 steps.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace vemla
