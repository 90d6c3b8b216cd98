#pragma once
// What the renderer fuzz targets share: a reader of the fuzz bytes that picks from word lists
// and joins random pieces, a JSON parse that gives null for a refusal, and a settable clock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ends/interfaces.h"
#include "json/parse.h"

namespace zwidget_renderer::fuzzing {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <size_t N>
  const char* pick(const char* const (&list)[N]) { return list[byte() % N]; }
  // Up to seven pieces of the list, joined.
  template <size_t N>
  std::string pieces(const char* const (&list)[N]) {
    std::string s;
    for (uint8_t n = byte() % 8; n > 0 && !empty(); --n) s += pick(list);
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

inline zwidget_json::Json parse_json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 64, false);
  return parsed.ok() ? std::move(parsed).value() : zwidget_json::Json();
}

class FuzzClock final : public zwidget_ends::Clock {
 public:
  double ms = 1000;
  double now_ms() override { return ms; }
};

}  // namespace zwidget_renderer::fuzzing
