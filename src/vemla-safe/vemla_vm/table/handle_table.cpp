#include "vemla-safe/vemla_vm/table/handle_table.h"
