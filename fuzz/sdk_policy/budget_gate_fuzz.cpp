// Drives the CPU budget and the haptic gate with arbitrary configurations and event sequences,
// times included (zero, negative, huge, running backwards, not finite): every operation must
// stay bounded and a deferral must never point into the past.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/fatal.h"
#include "cpu_budget/cpu_budget.h"
#include "sdk_policy/haptic_gate.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  double number() {
    // Mostly small round numbers, sometimes raw doubles (NaN and infinities included).
    const uint8_t tag = byte();
    if (tag < 200) return static_cast<double>(static_cast<int8_t>(byte())) * (tag % 50 + 1);
    double x = 0;
    uint8_t raw[8] = {};
    for (uint8_t& b : raw) b = byte();
    std::memcpy(&x, raw, sizeof x);
    return x;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

const char* const kTicks[] = {"event", "timer", "bridge", "frame", "boot"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  zw::CpuBudget budget(in.number(), in.number(), in.number(), in.number());
  zwidget_sdk_policy::HapticGate gate;
  double now = 0;
  for (int step = 0; step < 4096 && !in.empty(); ++step) {
    const uint8_t op = in.byte();
    now += in.number();
    switch (op % 6) {
      case 0: budget.record(kTicks[op / 6 % 5], in.number(), now); break;
      case 1: {
        const auto d = budget.decide(kTicks[op / 6 % 5], now);
        if (!d.run && std::isfinite(now) && std::isfinite(d.until_ms) && d.until_ms < now) {
          zw::fatal("a deferral into the past");
        }
        break;
      }
      case 2: (void)budget.used(now); break;
      case 3: gate.press_began(now); break;
      case 4: gate.press_ended(now); break;
      case 5: (void)gate.decide(op & 64, now); break;
    }
  }
  return 0;
}
