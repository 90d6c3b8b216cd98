#pragma once
// The kinds of the errors the engine throws, with the kind byte an Error record stores. One row
// per kind: its byte and its constructor name.

#include <cstdint>
#include <string_view>

namespace vemla {

#define VEMLA_ERROR_KINDS(X)                                                                   \
  X(Error, 0) X(AggregateError, 1) X(EvalError, 2) X(RangeError, 3) X(ReferenceError, 4)       \
  X(SyntaxError, 5) X(TypeError, 6) X(URIError, 7)

enum class ErrorKind : uint8_t {
#define VEMLA_ERROR_KIND_ENUM(name, byte) name = byte,
  VEMLA_ERROR_KINDS(VEMLA_ERROR_KIND_ENUM)
#undef VEMLA_ERROR_KIND_ENUM
};

constexpr std::string_view error_kind_name(ErrorKind k) {
  switch (k) {
#define VEMLA_ERROR_KIND_NAME(name, byte) \
  case ErrorKind::name:                   \
    return #name;
    VEMLA_ERROR_KINDS(VEMLA_ERROR_KIND_NAME)
#undef VEMLA_ERROR_KIND_NAME
  }
  return "Error";
}

}  // namespace vemla
