#pragma once
// The vector decoder of whole blocks of base64 alphabet bytes (internal to base64.cpp and its
// test): each 32 input bytes become 24 output bytes.

#include <cstddef>
#include <cstdint>

namespace zwidget_base64::decode_blocks {

// Whether this build's AVX2 decoder can run on this processor.
bool avx2_available();

// Decodes the 32-byte blocks of the first n bytes of p while they hold only alphabet bytes,
// writing 24 bytes a block at o and advancing o; each block's store writes 32 bytes, so the
// output needs 8 bytes of room past the last block. ORs every decoded byte into `seen`. Returns
// the count of bytes read (a multiple of 32).
size_t decode_avx2(const uint8_t* p, size_t n, uint8_t*& o, uint8_t& seen);

}  // namespace zwidget_base64::decode_blocks
