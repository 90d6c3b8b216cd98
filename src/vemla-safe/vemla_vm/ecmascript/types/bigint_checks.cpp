// The BigInt operations that need the agent: the size cap's RangeError, the charged and polled
// decimal text, and the agent's poll as the big-integer work check. Part of the agent's library; the rest of BigInt (bigint.cpp) needs only the heap.

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint_polled.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"

namespace vemla {

bool AgentWorkCheck::keep_going() {
  auto polled = agent_.poll_interrupt_now();
  if (polled) return true;
  error_ = polled.error();
  return false;
}

JsError BigInt::too_large_error(Agent& agent) {
  return agent.create_exception_with_static_message(ErrorKind::RangeError, "BigInt is too large to allocate");
}

JsResult<BigInt> BigInt::check_bit_length(Agent& agent, BigInt x) {
  if (!x.is_small() && x.bit_length(agent.heap()) > kMaxBigIntBits) return zw::Err(too_large_error(agent));
  return x;
}

JsResult<void> BigInt::check_shift_size(Agent& agent, BigInt x, BigInt count, ShiftDirection direction) {
  // A count that is a record does not fit 32 bits: the caller handles it.
  if (!count.is_small()) return zw::Ok();
  int64_t s = direction == ShiftDirection::Left ? count.small_value() : -count.small_value();
  if (s <= 0) return zw::Ok();
  if (x.is_small() && x.small_value() == 0) return zw::Ok();
  uint64_t b = x.bit_length(agent.heap());
  // Both terms are far below 2^63: the sum cannot wrap.
  if (b + static_cast<uint64_t>(s) > kMaxBigIntBits) return zw::Err(too_large_error(agent));
  return zw::Ok();
}

uint32_t BigInt::decimal_text_charge(uint64_t bits) {
  uint64_t w = bits / 64 + 1;
  if (w >= (uint64_t{1} << 20)) return UINT32_MAX;  // w squared reaches 2^40 > 2^39
  uint64_t square = w * w;
  if (square >= (uint64_t{1} << 39)) return UINT32_MAX;
  return static_cast<uint32_t>(square / 128);
}

JsResult<Value> BigInt::to_string_radix_10(Agent& agent, BigInt x) {
  Heap& heap = agent.heap();
  if (x.is_small()) return values::from_string(heap, std::to_string(x.small_value()));
  uint32_t charge = decimal_text_charge(x.bit_length(heap));
  if (charge != 0) {
    if (auto charged = agent.charge(charge); !charged) return zw::Err(charged.error());
  }
  std::string text;
  if (auto done = run_polled(agent, [&] { text = x.to_decimal(heap); }); !done) return zw::Err(done.error());
  return values::from_string(heap, std::move(text));
}

}  // namespace vemla
