#pragma once
// The fields of a paint command record, one row per presence bit: the bit, the field's name, its
// type in the notation of docs/hosting.md and the bytes it takes on the wire. The paint list
// encoder sizes and flags its records from this table, and the documents' drift test holds the
// documented table against it.

#include <cstdint>
#include <string_view>

namespace zwidget_wire::codec {

// A field whose size its own counts give (a text, a list, a shared record's reference).
inline constexpr int32_t kCountedBytes = -1;

struct PaintField {
  uint8_t bit;
  std::string_view name;
  std::string_view type;
  int32_t bytes;  // 0 for a flag that only its presence bit carries; kCountedBytes
};

inline constexpr PaintField kPaintFields[] = {
    {0, "rect", "4 f32", 16},
    {1, "radii", "8 f32", 32},
    {2, "rect2", "4 f32", 16},
    {3, "flag1", "flag", 0},
    {4, "color", "rgba", 4},
    {5, "width", "f32", 4},
    {6, "word6", "u32", 4},
    {7, "text", "str", kCountedBytes},
    {8, "param0", "word", 4},
    {9, "param1", "word", 4},
    {10, "param2", "word", 4},
    {11, "param3", "word", 4},
    {12, "param4", "word", 4},
    {13, "param5", "word", 4},
    {14, "param6", "word", 4},
    {15, "param7", "word", 4},
    {16, "stops", "list stop", kCountedBytes},
    {17, "path", "path", kCountedBytes},
    {18, "segments", "segments", kCountedBytes},
    {19, "alpha", "f32", 4},
    {20, "transform", "6 f32", 24},
    {21, "flag2", "flag", 0},
    {22, "flag3", "flag", 0},
    {23, "id", "u64", 8},
};

inline constexpr int kPaintFieldCount = int(sizeof kPaintFields / sizeof kPaintFields[0]);

// The bytes of the fixed-size field at `bit`.
constexpr size_t paint_field_bytes(int bit) { return size_t(kPaintFields[bit].bytes); }

constexpr bool paint_fields_in_bit_order() {
  for (int i = 0; i < kPaintFieldCount; ++i)
    if (kPaintFields[i].bit != i) return false;
  return true;
}
static_assert(paint_fields_in_bit_order(), "one row per presence bit, in bit order");

}  // namespace zwidget_wire::codec
