#include "vemla-safe/vemla_vm/engine/bytecode/executable/source_positions.h"

namespace vemla::bytecode {

namespace {

// The zigzag form of an offset's change: a loop's test compiled after its body goes back in the text.
uint64_t zigzag_offset_change(uint32_t from, uint32_t to) {
  const int64_t change = static_cast<int64_t>(to) - static_cast<int64_t>(from);
  return change >= 0 ? static_cast<uint64_t>(change) * 2 : static_cast<uint64_t>(-change) * 2 - 1;
}

size_t position_number_length(uint64_t n) {
  size_t length = 1;
  for (; n >= 0x80; n >>= 7) ++length;
  return length;
}

uint8_t* write_position_number(uint8_t* out, uint64_t n) {
  while (n >= 0x80) {
    *out++ = static_cast<uint8_t>(n | 0x80);
    n >>= 7;
  }
  *out++ = static_cast<uint8_t>(n);
  return out;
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
  // Two passes, so the table is allocated once at its size.
  size_t size = 0;
  SourcePositionEntry last;
  for (const SourcePositionEntry& e : entries) {
    size += position_number_length(e.pc - last.pc) + position_number_length(zigzag_offset_change(last.offset, e.offset));
    last = e;
  }
  std::vector<uint8_t> out(size);
  uint8_t* at = out.data();
  last = SourcePositionEntry();
  for (const SourcePositionEntry& e : entries) {
    at = write_position_number(at, e.pc - last.pc);
    at = write_position_number(at, zigzag_offset_change(last.offset, e.offset));
    last = e;
  }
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
