#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
