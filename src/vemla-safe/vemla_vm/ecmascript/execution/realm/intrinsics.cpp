// The cold stops of the intrinsic position arithmetic. Bases come from realm creation and
// positions are constants, so none of these is reachable from script.

#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::intrinsics_detail {

void position_overflow() { engine_fault("intrinsics: a heap position passed its 32-bit range"); }
void position_reserved() { engine_fault("intrinsics: a heap handle reached the reserved last index"); }
void shape_count_overflow() { engine_fault("object shape count overflowed the 31-bit shape handle"); }
void unreachable_constructor() { engine_fault("intrinsics: a constructor asked of a kind that has none"); }

}  // namespace vemla::intrinsics_detail
