#pragma once
// Generated Unicode 17.0 ID_Start / ID_Continue tables (see identifier_tables.cpp). Blocks of 256
// code points; each distinct block is eight words: four ID_Start, then four ID_Continue.
#include <cstdint>

namespace jyr_syntax::tables {
extern const uint8_t kIdentifierStage1[0x110000 / 256];
extern const uint64_t kIdentifierBlocks[];
}  // namespace jyr_syntax::tables
