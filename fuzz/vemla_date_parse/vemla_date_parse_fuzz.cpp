// The date-string parser on random text, and the printed forms read back:
//   any text      parses to NaN or to an integral time value within +-8.64e15, in time linear in
//                 its length (the copy of the later passes is bounded);
//   printed forms a time value taken from the input (the whole range, its ends included) printed
//                 by toISOString reads back exactly; by toString (its offset shown) and by
//                 toUTCString it reads back to its whole second.
// The host's offset comes from the input too: a standard offset of any whole second count (only
// its whole minutes count) and a daylight-saving hour over a window of instants.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_parser.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_strings.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/time_value.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace {

using namespace vemla;

struct FuzzZone : HostHooks {
  int32_t standard = 0;
  int64_t dst_from = 0, dst_to = 0;
  int32_t local_time_zone_offset(int64_t s) override {
    return s >= dst_from && s < dst_to ? standard + 3600 : standard;
  }
};

FuzzZone& zone() {
  static FuzzZone z;
  return z;
}

Agent& agent() {
  static GcAgent gc{AgentOptions{}, zone()};
  return gc.agent();
}

void check_value(double v, std::string_view text) {
  if (std::isnan(v)) return;
  if (v != std::trunc(v) || std::fabs(v) > 8.64e15) {
    zw::fatal(("parse gave " + std::to_string(v) + " for '" + std::string(text) + "'").c_str());
  }
}

void check_reads_back(double t, const date_prototype::DateText& printed, double expected) {
  const std::string text = printed.str();
  const double got = date_constructor::parse_date(agent(), text);
  if (got != expected) {
    zw::fatal(("'" + text + "' read back as " + std::to_string(got) + ", printed from " + std::to_string(t)).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12 || size > 8192) return 0;
  int64_t raw = 0;
  std::memcpy(&raw, data, 8);
  int32_t offset = 0;
  std::memcpy(&offset, data + 8, 4);
  zone().standard = offset % 50400;  // within +-14 hours
  zone().dst_from = raw % 20000000000;
  zone().dst_to = zone().dst_from + (raw >> 40) % 40000000;
  // The time value: one of the ends now and then, else any value in range.
  const int64_t span = 8640000000000000;
  double t = static_cast<double>(raw % (span + 1));
  if ((raw & 0xFF) == 0x7F) t = static_cast<double>(raw > 0 ? span : -span);
  const double second = std::floor(t / 1000) * 1000;
  check_reads_back(t, date_prototype::iso_string(t), t);
  check_reads_back(t, date_prototype::utc_string(t), second);
  check_reads_back(t, date_prototype::date_time_string(agent(), t), second);

  const std::string_view text(reinterpret_cast<const char*>(data + 12), size - 12);
  check_value(date_constructor::parse_date(agent(), text), text);
  return 0;
}
