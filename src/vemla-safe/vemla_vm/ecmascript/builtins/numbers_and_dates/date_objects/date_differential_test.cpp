// The Date arithmetic, string forms and parser against node 20, recorded once
// (testdata/vemla/numbers/dates, see gen_dates.js there): printed forms and UTC fields of random
// time values, Date.parse of the standard's forms, the printed forms and free forms, and local
// fields and local-time readings around daylight-saving changes in three zones of the system's
// zone database (read here through localtime_r, as vemla-run's host does). Texts on which node's
// own parser departs from this engine's are listed with their reasons in parse_deviations.txt;
// node's refusal of negative years in its own printed forms is the one class of departure.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/zone_offset_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_parser.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_strings.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla {
namespace {

using namespace date_prototype;

const std::string kDir = ZW_SOURCE_DIR "/testdata/vemla/numbers/dates/";

std::vector<std::string> fields_of(const std::string& line, size_t at_most = 64) {
  std::vector<std::string> out;
  size_t start = 0;
  while (out.size() + 1 < at_most) {
    const size_t bar = line.find('|', start);
    if (bar == std::string::npos) break;
    out.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  out.push_back(line.substr(start));
  return out;
}

std::vector<std::string> lines_of(const std::string& name) {
  std::ifstream in(kDir + name);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The zone database's offset through localtime_r, for the zone TZ names, memoized over spans as
// vemla-run's host does (cleared when the zone changes).
struct SystemZone : HostHooks {
  int32_t local_time_zone_offset(int64_t epoch_seconds) override {
    return memo.offset_at(epoch_seconds, [](int64_t seconds) {
      const time_t t = static_cast<time_t>(seconds);
      struct tm f {};
      if (localtime_r(&t, &f) == nullptr) return 0;
      return static_cast<int32_t>(f.tm_gmtoff);
    });
  }
  zw::ZoneOffsetCache memo;
};

void use_zone(const char* zone) {
  setenv("TZ", zone, 1);
  tzset();
}

class DateDifferential : public testing::Test {
 protected:
  SystemZone hooks;
  GcAgent gc{{}, hooks};
  Agent& agent = gc.agent();
  void TearDown() override { use_zone("UTC"); }
  int local_field_mismatches(const std::vector<std::string>& lines);
};

TEST_F(DateDifferential, FormsAndFieldsOfRandomTimesUnderUtc) {
  use_zone("UTC");
  const auto lines = lines_of("forms_utc.txt");
  ASSERT_EQ(lines.size(), 4011u) << "missing or changed testdata/vemla/numbers/dates/forms_utc.txt";
  int mismatches = 0;
  for (const std::string& line : lines) {
    const auto f = fields_of(line);
    ASSERT_EQ(f.size(), 12u) << line;
    const double t = std::stod(f[0]);
    const CivilFields c = civil_fields(t);
    const std::string got = std::to_string(int64_t(t)) + "|" + date_time_string(agent, t).str() + "|" + utc_string(t).str() + "|" +
                            iso_string(t).str() + "|" + std::to_string(c.year) + "|" + std::to_string(c.month) + "|" +
                            std::to_string(c.date) + "|" + std::to_string(c.week_day) + "|" + std::to_string(c.hour) +
                            "|" + std::to_string(c.minute) + "|" + std::to_string(c.second) + "|" +
                            std::to_string(c.millisecond);
    if (got != line && ++mismatches <= 10) ADD_FAILURE() << "got  " << got << "\nnode " << line;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(DateDifferential, ParseUnderUtc) {
  use_zone("UTC");
  std::map<std::string, std::string> deviations;
  for (const std::string& line : lines_of("parse_deviations.txt")) {
    if (line.empty() || line[0] == '#') continue;
    const auto f = fields_of(line, 3);
    ASSERT_EQ(f.size(), 3u) << line;
    deviations[f[1]] = f[0];  // the text, and this engine's value
  }
  const auto lines = lines_of("parse_utc.txt");
  ASSERT_EQ(lines.size(), 1548u) << "missing or changed testdata/vemla/numbers/dates/parse_utc.txt";
  int mismatches = 0;
  size_t deviations_seen = 0;
  for (const std::string& line : lines) {
    const auto f = fields_of(line, 2);
    const double v = date_constructor::parse_date(agent, f[1]);
    const std::string got = std::isnan(v) ? "NaN" : std::to_string(int64_t(v));
    auto dev = deviations.find(f[1]);
    const std::string want = dev != deviations.end() ? dev->second : f[0];
    if (dev != deviations.end()) ++deviations_seen;
    // node cannot read back a negative year in its own toString and toUTCString forms; this engine
    // reads its printed forms back, so such a text must print again from the value it gave.
    if (want == "NaN" && dev == deviations.end() && f[1].find(" -") != std::string::npos &&
        f[1].find("GMT") != std::string::npos && !std::isnan(v)) {
      if (utc_string(v).view() == f[1] || date_time_string(agent, v).view() == f[1]) continue;
    }
    if (got != want && ++mismatches <= 10) ADD_FAILURE() << "'" << f[1] << "' gave " << got << ", want " << want;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(deviations_seen, deviations.size()) << "a listed deviation is no longer in the data";
}

// Each line's local fields, offset and read-back wall times against node's, zone by zone; the
// number of lines that differ (the first ten reported).
int DateDifferential::local_field_mismatches(const std::vector<std::string>& lines) {
  int mismatches = 0;
  std::string zone;
  for (const std::string& line : lines) {
    const auto f = fields_of(line);
    if (f.size() != 15u) {
      ADD_FAILURE() << "not 15 fields: " << line;
      ++mismatches;
      continue;
    }
    if (f[0] != zone) {
      zone = f[0];
      use_zone(zone.c_str());
      hooks.memo = {};
    }
    std::vector<double> n;
    for (size_t i = 1; i < f.size(); ++i) n.push_back(std::stod(f[i]));
    const double t = n[0];
    const CivilFields c = civil_fields(local_time(agent, t));
    const double offset = (t - local_time(agent, t)) / 60000;
    const double back = time_clip(utc(agent, make_date(make_day(c.year, c.month, c.date), make_time(c.hour, c.minute, 0, 0))));
    const double guess = time_clip(utc(agent, make_date(make_day(n[8], n[9], n[10]), make_time(n[11], n[12], 0, 0))));
    const std::vector<double> got = {t, double(c.year), double(c.month), double(c.date), double(c.hour), double(c.minute),
                                     offset + 0, back, n[8], n[9], n[10], n[11], n[12], guess};
    // NaN (a wall time past the time values' range) matches NaN.
    const bool same = std::equal(got.begin(), got.end(), n.begin(), n.end(),
                                 [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
    if (!same && ++mismatches <= 10) {
      std::string text;
      for (double x : got) text += std::to_string(int64_t(x)) + "|";
      ADD_FAILURE() << zone << "\ngot  " << text << "\nnode " << line;
    }
  }
  return mismatches;
}

TEST_F(DateDifferential, LocalFieldsAroundDaylightSavingChanges) {
  const auto lines = lines_of("local_fields.txt");
  ASSERT_EQ(lines.size(), 1650u) << "missing or changed testdata/vemla/numbers/dates/local_fields.txt";
  EXPECT_EQ(local_field_mismatches(lines), 0);
}

// The last hours of the time values in each zone: local fields by the zones' rules at
// +8.64e15, and wall times read back past the range as NaN.
TEST_F(DateDifferential, LocalFieldsAtTheEndOfTheRange) {
  const auto lines = lines_of("local_limits.txt");
  ASSERT_EQ(lines.size(), 183u) << "missing or changed testdata/vemla/numbers/dates/local_limits.txt";
  EXPECT_EQ(local_field_mismatches(lines), 0);
}

// Far years in a jumping order: 1918-1920 and 1945 (wartime and double summer time), 1974 (New
// York's winter daylight time), 2037-2038, and years known only by the zones' rules (2099, 2200,
// 2499), with skipped and repeated wall times read back.
TEST_F(DateDifferential, LocalFieldsInFarYears) {
  const auto lines = lines_of("local_far.txt");
  ASSERT_EQ(lines.size(), 1075u) << "missing or changed testdata/vemla/numbers/dates/local_far.txt";
  EXPECT_EQ(local_field_mismatches(lines), 0);
}

}  // namespace
}  // namespace vemla
