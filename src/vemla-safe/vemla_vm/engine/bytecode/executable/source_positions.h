#pragma once
// Where an executable's instructions came from in its source text: for each stretch of the
// instruction stream, the byte offset of the statement it was compiled from. The compiler notes
// one entry as each statement starts; the finished table is a byte string of delta pairs (the
// position's growth as an unsigned LEB128 number, the offset's change as a zigzag one), two or
// three bytes an entry. Only an uncaught throw reads it, walking it from the start.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vemla::bytecode {

// An entry: from instruction position `pc` on, the code belongs to the source byte `offset`.
struct SourcePositionEntry {
  uint32_t pc = 0;
  uint32_t offset = 0;
};

// The encoded table of entries whose positions rise strictly (none for no entry).
std::vector<uint8_t> encode_source_positions(std::span<const SourcePositionEntry> entries);

// The source offset of the instruction that ends at or after `pc` (an instruction position past
// the start of the throwing instruction, as the interpreter holds it when a throw leaves one):
// the last entry whose position is below `pc`, or the first entry when none is. None for an
// empty or malformed table.
std::optional<uint32_t> source_offset_before(std::span<const uint8_t> table, uint32_t pc);

}  // namespace vemla::bytecode
