#pragma once
// Ids and flag sets of the semantic analysis. NodeId, ScopeId, SymbolId and ReferenceId are
// 32-bit indexes into the analysis tables (0 to 4294967294; the Program node and the program scope
// are 0). Inside the tables an absent optional id is kNoId. The syntax tree's id cells use the
// stored form where 0 means none: a cell holds the bitwise complement of the index (to_cell,
// from_cell), so index 0 is stored as 0xFFFFFFFF.
//
// Each flag set is one X-macro table that gives the bits, the names for dumps and the named
// combinations the redeclaration and resolution rules test.

#include <cstdint>
#include <optional>
#include <string>

namespace jyr_syntax {

using NodeId = uint32_t;
using ScopeId = uint32_t;
using SymbolId = uint32_t;
using ReferenceId = uint32_t;

// The absent optional id inside the tables (the complement of the stored 0).
inline constexpr uint32_t kNoId = 0xFFFFFFFFu;

// The stored form of an index in a syntax-tree cell; index 0xFFFFFFFF is no valid id.
constexpr uint32_t to_cell(uint32_t index) { return ~index; }
// The index a cell holds, or nothing for the stored 0.
constexpr std::optional<uint32_t> from_cell(uint32_t cell) {
  if (cell == 0) return std::nullopt;
  return ~cell;
}

#define JYR_SCOPE_FLAGS(X)        \
  X(StrictMode, 0x1)              \
  X(Top, 0x2)                     \
  X(Function, 0x4)                \
  X(Arrow, 0x8)                   \
  X(ClassStaticBlock, 0x10)       \
  X(TsModuleBlock, 0x20)          \
  X(Constructor, 0x40)            \
  X(GetAccessor, 0x80)            \
  X(SetAccessor, 0x100)           \
  X(CatchClause, 0x200)           \
  X(DirectEval, 0x400)            \
  X(TsConditional, 0x800)         \
  X(With, 0x1000)

#define JYR_SYMBOL_FLAGS(X)            \
  X(FunctionScopedVariable, 0x1)       \
  X(BlockScopedVariable, 0x2)          \
  X(ConstVariable, 0x4)                \
  X(Class, 0x8)                        \
  X(CatchVariable, 0x10)               \
  X(Function, 0x20)                    \
  X(Import, 0x40)                      \
  X(TypeImport, 0x80)                  \
  X(TypeAlias, 0x100)                  \
  X(Interface, 0x200)                  \
  X(RegularEnum, 0x400)                \
  X(ConstEnum, 0x800)                  \
  X(EnumMember, 0x1000)                \
  X(TypeParameter, 0x2000)             \
  X(NamespaceModule, 0x4000)           \
  X(ValueModule, 0x8000)               \
  X(Ambient, 0x10000)

#define JYR_REFERENCE_FLAGS(X) \
  X(Read, 0x1)                 \
  X(Write, 0x2)                \
  X(Type, 0x4)                 \
  X(ValueAsType, 0x8)          \
  X(Namespace, 0x10)

// ArgumentsName marks an IdentifierReference named `arguments` and EvalCallee a call whose callee
// is the identifier `eval` (optional calls too): passes over the node table find both from the
// flags column without reading the syntax nodes.
#define JYR_NODE_FLAGS(X)  \
  X(JSDoc, 0x1)            \
  X(Class, 0x2)            \
  X(HasYield, 0x4)         \
  X(ExportSpecifier, 0x8)  \
  X(ArgumentsName, 0x10)   \
  X(EvalCallee, 0x20)

namespace scope_flags {
#define JYR_X(name, bit) inline constexpr uint16_t name = bit;
JYR_SCOPE_FLAGS(JYR_X)
#undef JYR_X
// Scopes that receive var declarations.
inline constexpr uint16_t Var = Top | Function | ClassStaticBlock | TsModuleBlock;
}  // namespace scope_flags

namespace symbol_flags {
#define JYR_X(name, bit) inline constexpr uint32_t name = bit;
JYR_SYMBOL_FLAGS(JYR_X)
#undef JYR_X
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Enum = 0xc00;
inline constexpr uint32_t Variable = 0x3;
inline constexpr uint32_t BlockScoped = 0xc0a;
inline constexpr uint32_t Value = 0x9c2b;
inline constexpr uint32_t Type = 0x3f08;
inline constexpr uint32_t Namespace = 0xcc00;
inline constexpr uint32_t FunctionScopedVariableExcludes = 0x9c0a;
inline constexpr uint32_t BlockScopedVariableExcludes = 0x9c2b;
inline constexpr uint32_t FunctionExcludes = 0x1c03;
inline constexpr uint32_t ClassExcludes = 0x3d0b;
inline constexpr uint32_t ImportBindingExcludes = 0xc0;
inline constexpr uint32_t TypeAliasExcludes = 0x3f08;
inline constexpr uint32_t InterfaceExcludes = 0x3d00;
inline constexpr uint32_t TypeParameterExcludes = 0x1f08;
inline constexpr uint32_t ConstEnumExcludes = 0xb72b;
inline constexpr uint32_t ValueModuleExcludes = 0x1803;
inline constexpr uint32_t NamespaceModuleExcludes = 0x0;
inline constexpr uint32_t RegularEnumExcludes = 0x3b2b;
inline constexpr uint32_t EnumMemberExcludes = 0x1000;
}  // namespace symbol_flags

namespace reference_flags {
#define JYR_X(name, bit) inline constexpr uint8_t name = bit;
JYR_REFERENCE_FLAGS(JYR_X)
#undef JYR_X
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Value = Read | Write;
}  // namespace reference_flags

namespace node_flags {
#define JYR_X(name, bit) inline constexpr uint8_t name = bit;
JYR_NODE_FLAGS(JYR_X)
#undef JYR_X
}  // namespace node_flags

// Debug texts: the set flag names joined by " | ", or "(empty)".
std::string scope_flags_text(uint16_t flags);
std::string symbol_flags_text(uint32_t flags);
std::string reference_flags_text(uint8_t flags);
std::string node_flags_text(uint8_t flags);

}  // namespace jyr_syntax
