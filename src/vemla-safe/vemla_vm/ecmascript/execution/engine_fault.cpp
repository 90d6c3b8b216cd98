#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

void engine_fault(const char* text) { throw EngineFault(text); }

}  // namespace vemla
