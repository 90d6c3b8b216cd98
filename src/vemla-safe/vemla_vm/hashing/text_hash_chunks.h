#pragma once
// The vector kernels of the text hash (internal to hashing.cpp). Each sums, over the m bytes at p
// (0 < m <= TextHasher::kChunk), byte i times the four signed 16-bit digits at
// `digits + j * TextHasher::kDigitRow + i` (the digits of a power of X in base 2^16), and gives
// the sum of those products modulo 2^61 - 1, below 2^63. The first m mod 16 bytes are read as
// one 16-byte group with the rest masked off, so p + 16 must be readable.

#include <cstddef>
#include <cstdint>

namespace vemla::hashing::text_hash_chunks {

// Whether the kernels of this build can run on this processor.
bool sse2_available();
bool avx2_available();

uint64_t chunk_sum_sse2(const uint8_t* p, size_t m, const int16_t* digits);
uint64_t chunk_sum_avx2(const uint8_t* p, size_t m, const int16_t* digits);

}  // namespace vemla::hashing::text_hash_chunks
