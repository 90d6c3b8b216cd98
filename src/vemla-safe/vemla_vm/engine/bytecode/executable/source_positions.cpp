#include "vemla-safe/vemla_vm/engine/bytecode/executable/source_positions.h"

namespace vemla::bytecode {

namespace {

void append_position_number(std::vector<uint8_t>& out, uint64_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
}

// One LEB128 number of at most 35 bits at `at`, which moves past it; none when the table ends
// inside it or it is longer.
std::optional<uint64_t> read_position_number(std::span<const uint8_t> table, size_t& at) {
  uint64_t n = 0;
  for (unsigned shift = 0; shift < 35; shift += 7) {
    if (at >= table.size()) return std::nullopt;
    const uint8_t b = table[at++];
    n |= static_cast<uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return n;
  }
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> encode_source_positions(std::span<const SourcePositionEntry> entries) {
  std::vector<uint8_t> out;
  if (entries.empty()) return out;
  out.reserve(entries.size() * 3);
  uint32_t pc = 0;
  uint32_t offset = 0;
  for (const SourcePositionEntry& e : entries) {
    append_position_number(out, e.pc - pc);
    // The offset's change, zigzag: a loop's test compiled after its body goes back in the text.
    const int64_t change = static_cast<int64_t>(e.offset) - static_cast<int64_t>(offset);
    append_position_number(out, change >= 0 ? static_cast<uint64_t>(change) * 2 : static_cast<uint64_t>(-change) * 2 - 1);
    pc = e.pc;
    offset = e.offset;
  }
  out.shrink_to_fit();
  return out;
}

std::optional<uint32_t> source_offset_before(std::span<const uint8_t> table, uint32_t pc) {
  std::optional<uint32_t> found;
  uint64_t at_pc = 0;
  int64_t offset = 0;
  size_t at = 0;
  while (at < table.size()) {
    const std::optional<uint64_t> step = read_position_number(table, at);
    const std::optional<uint64_t> change = read_position_number(table, at);
    if (!step || !change) return std::nullopt;
    at_pc += *step;
    offset += (*change & 1) ? -static_cast<int64_t>((*change >> 1) + 1) : static_cast<int64_t>(*change >> 1);
    if (offset < 0 || offset > UINT32_MAX) return std::nullopt;
    // The first entry answers for a position before it (a throw in a prologue).
    if (found && at_pc >= pc) break;
    found = static_cast<uint32_t>(offset);
    if (at_pc >= pc) break;
  }
  return found;
}

}  // namespace vemla::bytecode
