#pragma once
// The web platform's globals atob and btoa, which every embedding engine defines on its global
// object. They convert between byte strings (one code point U+0000..U+00FF per byte) and Base64
// text, charge their work to the agent's interrupt poll (one unit per 1024 bytes), keep within
// the string-length and memory limits and report bad input as an Error named
// "InvalidCharacterError" with code 5.

#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla_embed {

inline constexpr std::string_view kNotCorrectlyEncoded = "The string to be decoded is not correctly encoded";
inline constexpr std::string_view kInvalidCharacter = "String contains an invalid character";

// Defines atob and btoa (length 1) on the running realm's global object as writable,
// configurable, non-enumerable data properties; the name of a global that could not be defined.
zw::Result<void, std::string_view> define_base64_globals(vemla::Agent& agent, vemla::GcScope& gc);

// An Error with `message` whose "name" is "InvalidCharacterError" and "code" the number 5.
vemla::JsError throw_invalid_character(vemla::Agent& agent, std::string_view message);

// The work units of a text of `bytes` bytes: bytes / 1024 (saturated to 32 bits), at least 1.
uint32_t work_units(uint64_t bytes);

}  // namespace vemla_embed
