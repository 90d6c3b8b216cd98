#pragma once
// AllocationFailure: storage the heap could not obtain, with the reason. Fallible growth of
// element vectors, key arrays, shapes and side tables answers it with nothing changed; callers
// either leave a try path or hand it to the agent, which turns it into its error.

#include <cstdint>

namespace vemla {

// Why storage could not be had: the size computation passed what the container can hold (a
// capacity overflow), or the allocator refused the request.
enum class AllocationFailureReason : uint8_t { CapacityOverflow, AllocatorError };

struct AllocationFailure {
  AllocationFailureReason reason = AllocationFailureReason::AllocatorError;

  static constexpr AllocationFailure capacity_overflow() { return {AllocationFailureReason::CapacityOverflow}; }
  static constexpr AllocationFailure allocator_error() { return {AllocationFailureReason::AllocatorError}; }
};

}  // namespace vemla
