#pragma once
// The memory of one named read site of an executable: where its key was found on the last few
// shapes its base had, so a read at the site answers without walking the key's lookup cache.
// One per property cache index of the block, beside the cache ids; the interpreter alone reads
// and fills them (own_data_reads.h).
//
// The entries copy what the key's cache said for each shape word. They hold while the heap's
// prototype epoch and collection count are those they were filled at (their sum, `stamp`: both
// only rise, so the sum is the same only when both are): every change that could make the key's
// cache say something else for a shape it knows moves the prototype epoch (a key added to an
// object of a tree shape makes a new shape word and changes none), and a collection renumbers
// shapes and objects.

#include <array>
#include <cstdint>

namespace vemla::bytecode {

struct NamedReadSite {
  static constexpr int kEntries = 4;
  uint64_t stamp = 0;
  // Shape words (0: an empty entry; no object has shape word 0).
  std::array<uint32_t, kEntries> shapes{};
  // The holder's object id for an entry that names a holder on the prototype chain, else 0.
  std::array<uint32_t, kEntries> holders{};
  // The key cache's offset word and values class of each entry, or the slot's offset and its
  // flat class marked as named directly (own_data_reads.h, kSiteDirectBit).
  std::array<uint16_t, kEntries> offsets{};
  std::array<uint8_t, kEntries> classes{};
  // The entry the next fill takes while the stamp holds.
  uint8_t next = 0;
};
static_assert(sizeof(NamedReadSite) == 56);

}  // namespace vemla::bytecode
