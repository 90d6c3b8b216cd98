#pragma once
// The property tables of a realm's intrinsics: constexpr rows that the realm filler walks to
// fill the reserved intrinsic records. A row names its key (a text, or a well-known symbol with
// the bracketed description as its function name), its kind, a function length and one argument
// whose meaning the kind gives. Data only: nothing here allocates or looks anything up. Every
// row that makes a function names its behaviour (behaviours.h); the filler points the function's
// record at that behaviour's entry.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviours.h"

namespace vemla::realm_tables {

inline constexpr uint8_t kNoSymbol = 0xff;
inline constexpr uint16_t kNoSlot = 0xffff;

// X(Name, attributes): the kinds of rows and the property each makes.
#define VEMLA_REALM_ROW_KINDS(X)                                                          \
  X(Method, "method")             /* a new function (or the intrinsic in slot `arg`) */   \
  X(ReadOnlyMethod, "read-only")  /* as Method, not writable */                           \
  X(SameFunction, "method")       /* the function of the earlier row `arg` */             \
  X(Constructor, "data")          /* the builtin function in slot `arg` */                \
  X(ReadOnlyConstructor, "read-only")                                                     \
  X(ReadOnlyObject, "read-only")  /* the intrinsic object at offset `arg` */              \
  X(String, "data")               /* the string `text` */                                 \
  X(Tag, "read-only")             /* Symbol.toStringTag: the string `text` */             \
  X(Getter, "getter")                                                                     \
  X(GetterSetter, "getter and setter")                                                    \
  X(FixedInteger, "fixed")        /* the integer `arg` */                                 \
  X(FixedNumber, "fixed")         /* the Number `number` */                               \
  X(FixedObject, "fixed")         /* the intrinsic object at offset `arg` */              \
  X(FixedPrimitive, "fixed")      /* the primitive wrapper prototype at offset `arg` */   \
  X(FixedArray, "fixed")          /* the %Array.prototype% array */                       \
  X(FixedFunction, "fixed")       /* the builtin function in slot `arg` */                \
  X(FixedSymbol, "fixed")         /* the well-known symbol `arg` */                       \
  X(FixedMethod, "fixed")         /* as Method, neither writable nor configurable */      \
  X(ThrowerAccessor, "getter and setter") /* both %ThrowTypeError% (slot `arg`) */         \
  X(Unscopables, "read-only")     /* a new null-prototype object of the list `text` */

enum class RowKind : uint8_t {
#define VEMLA_REALM_ROW_KIND_ENUM(name, attrs) name,
  VEMLA_REALM_ROW_KINDS(VEMLA_REALM_ROW_KIND_ENUM)
#undef VEMLA_REALM_ROW_KIND_ENUM
};

struct Row {
  std::string_view key;  // the key text; for a symbol key the bracketed description
  uint8_t symbol;        // a WellKnownSymbol index, or kNoSymbol
  RowKind kind;
  uint8_t length;
  uint16_t arg;
  std::string_view text;  // String and Tag values; Unscopables: the names, space separated
  double number = 0;      // FixedNumber
  // The function's behaviour: a method's, a getter's (Getter, GetterSetter) or, for a method
  // written into an intrinsic slot, the slot's. None for rows that make no function.
  std::optional<Behaviour> behaviour = std::nullopt;
  std::optional<Behaviour> setter = std::nullopt;  // GetterSetter: the setter's behaviour
};

// Where an intrinsic object's prototype comes from.
enum class ProtoFrom : uint8_t { None, Object, FunctionPrototype };

struct ObjectTable {
  uint16_t offset;  // the intrinsic object's offset in the object block
  ProtoFrom proto;
  uint16_t proto_offset;  // ProtoFrom::Object: the prototype's offset
  std::span<const Row> rows;
  std::string_view name;  // the intrinsic's name, for dumps
};

// The intrinsic functions of the builtin-function block: name and length per slot (slots 0..69).
struct SlotRow {
  std::string_view name;
  uint8_t length;
  Behaviour behaviour;  // its kind says whether the slot holds a constructor
};

// A constructor's static properties: the rows after "length" and "name" of the backing object
// of the constructor in `slot`.
struct ConstructorTable {
  uint16_t slot;
  std::span<const Row> rows;
};

std::span<const ObjectTable> object_tables();
// One table per constructor slot (0..44), in slot order.
std::span<const ConstructorTable> constructor_tables();
std::span<const SlotRow> slot_rows();
// The order in which the global functions are written (slots), after the shapes.
std::span<const uint16_t> global_function_slots();

}  // namespace vemla::realm_tables
