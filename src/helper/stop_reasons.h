#pragma once
// The reasons a hosted renderer stops for over a faulty platform message: the one table that the
// control loop stops with and the documents list, in the documents' order. A capital letter
// standing alone (K) is the number that the text is written with.

#include <cstdint>
#include <string>
#include <string_view>

namespace zwidget_helper::stop_reasons {

inline constexpr std::string_view kNotDecoded = "a platform message that did not decode";
inline constexpr std::string_view kUnknownKind = "a platform message of no known kind or version";
inline constexpr std::string_view kNotInput = "a message of kind K where platform input belongs";
inline constexpr std::string_view kControlNotTaken = "a control the widget helper does not take";
inline constexpr std::string_view kRefillNotDecoded = "a canvas refill that did not decode";
inline constexpr std::string_view kOpenNotDecoded = "an Open that did not decode";
inline constexpr std::string_view kSecondOpen = "a second Open";
inline constexpr std::string_view kRendererBeforeOpen = "a renderer message came before Open";
inline constexpr std::string_view kPressBeforeOpen = "a press control came before Open";
inline constexpr std::string_view kPressNotDecoded = "a press control that did not decode";

inline constexpr std::string_view kAll[] = {
    kNotDecoded,      kUnknownKind, kNotInput,           kControlNotTaken, kRefillNotDecoded,
    kOpenNotDecoded,  kSecondOpen,  kRendererBeforeOpen, kPressBeforeOpen, kPressNotDecoded,
};

// kNotInput of the message kind `kind`.
inline std::string not_input(uint8_t kind) {
  const std::string_view t = kNotInput;
  const size_t at = t.find(" K ");
  return std::string(t.substr(0, at + 1)) + std::to_string(unsigned(kind)) +
         std::string(t.substr(at + 2));
}

}  // namespace zwidget_helper::stop_reasons
