#pragma once
// What an edit log holds on the heap, estimated from above: every vector by its capacity, every
// reference-counted list and text with its control block, every text past its inline room, the
// nested contents of function and block tokens, calc() trees and gradients; each allocation
// rounded as the helper's allocator rounds it. A list or text that several values of one log
// share is counted once. The declaration cache bounds itself by this figure, so it must not
// fall short of what the heap really holds.

#include <cstdint>

#include "base/heap_cost.h"
#include "vellum/style/style.h"

namespace vellum {

using zw::allocation_cost;

// The heap that `edits` holds, its own vector included (not the shared pointer's control block).
uint64_t heap_cost(const StyleEdits& edits);

}  // namespace vellum
