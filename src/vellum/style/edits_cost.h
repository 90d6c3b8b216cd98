#pragma once
// What an edit log holds on the heap, estimated from above: every vector by its capacity, every
// reference-counted list and text with its control block, every text past its inline room, the
// nested contents of function and block tokens, calc() trees and gradients; each allocation
// rounded as the helper's allocator rounds it. A list or text that several values of one log
// share is counted once. The declaration cache bounds itself by this figure, so it must not
// fall short of what the heap really holds.

#include <cstdint>

#include "vellum/style/style.h"

namespace vellum {

// The heap one allocation of `n` bytes takes: the metered allocator's 16-byte header and the C
// allocator's 8-byte size word, rounded up to the C allocator's 16-byte granule.
constexpr uint64_t allocation_cost(uint64_t n) { return (n + 16 + 8 + 15) / 16 * 16; }

// The heap that `edits` holds, its own vector included (not the shared pointer's control block).
uint64_t heap_cost(const StyleEdits& edits);

}  // namespace vellum
