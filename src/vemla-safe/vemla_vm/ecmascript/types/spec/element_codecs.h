#pragma once
// The element codecs of typed arrays and DataView: how a Number or a BigInt's low 64 bits become
// the bytes of one element and back. Written once over the element type; loads and stores are
// memcpy (elements may sit at any byte offset of a block and two kinds may view one buffer).
// The double to integer routines are exact for every double (no -ffast-math): ToInt32's modulo
// 2^32 is taken with fmod, which is exact, so values beyond 2^63 wrap as the standard says.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vemla::codecs {

// The element type of Uint8ClampedArray: a byte stored by ToUint8Clamp.
struct U8Clamped {
  uint8_t v;
};
static_assert(sizeof(U8Clamped) == 1);

template <typename T>
inline constexpr bool kIsBigInt = std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>;
template <typename T>
inline constexpr bool kIsFloat = std::is_same_v<T, float> || std::is_same_v<T, double>;

// ToUint32's bit pattern of a double (ToInt32, ToInt16, ToUint16, ToInt8 and ToUint8 are its low
// bits read as the narrower type).
inline uint32_t to_uint32_bits(double x) {
  if (!std::isfinite(x)) return 0;
  const double t = std::trunc(x);
  if (t >= -2147483648.0 && t < 4294967296.0) return static_cast<uint32_t>(static_cast<int64_t>(t));
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<uint32_t>(static_cast<uint64_t>(m));
}

// ToUint8Clamp: NaN and below 0 give 0, above 255 give 255, else round half to even.
inline uint8_t to_uint8_clamp(double x) {
  if (!(x > 0)) return 0;
  if (x >= 255) return 255;
  return static_cast<uint8_t>(std::nearbyint(x));
}

// The element of a Number kind for a double.
template <typename T>
T encode_number(double x) {
  if constexpr (std::is_same_v<T, double>) return x;
  else if constexpr (std::is_same_v<T, float>) return static_cast<float>(x);
  else if constexpr (std::is_same_v<T, U8Clamped>) return U8Clamped{to_uint8_clamp(x)};
  else return static_cast<T>(to_uint32_bits(x));
}

// The element of a BigInt kind for the value's low 64 bits (ToBigInt64 and ToBigUint64).
template <typename T>
T encode_big_int(uint64_t low_bits) {
  return static_cast<T>(low_bits);
}

// The Number an element of a Number kind reads as.
template <typename T>
double decode_number(T e) {
  if constexpr (std::is_same_v<T, U8Clamped>) return e.v;
  else return static_cast<double>(e);
}

template <typename T>
T load(const uint8_t* p) {
  T e;
  std::memcpy(&e, p, sizeof(T));
  return e;
}

template <typename T>
void store(uint8_t* p, T e) {
  std::memcpy(p, &e, sizeof(T));
}

}  // namespace vemla::codecs
