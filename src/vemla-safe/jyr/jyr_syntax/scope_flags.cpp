/*
 * Renders flag sets as debug text: the header's X-macro lists expand into bit and name tables, and
 * one shared loop tests a value against the table of its set.
 */
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace jyr_syntax {
namespace {

struct FlagName {
  uint32_t bit;
  const char* name;
};

template <size_t N>
std::string join(const FlagName (&table)[N], uint32_t flags) {
  std::string out;
  for (const FlagName& f : table) {
    // Names come out in table order, so scope flags 0x5 give "StrictMode | Function"; a bit
    // without an entry is skipped, so 0x2000 alone gives "(empty)".
    if ((flags & f.bit) == 0) continue;
    if (!out.empty()) out += " | ";
    out += f.name;
  }
  return out.empty() ? "(empty)" : out;
}

#define JYR_X(name, bit) {bit, #name},
constexpr FlagName kScope[] = {JYR_SCOPE_FLAGS(JYR_X)};
constexpr FlagName kSymbol[] = {JYR_SYMBOL_FLAGS(JYR_X)};
constexpr FlagName kReference[] = {JYR_REFERENCE_FLAGS(JYR_X)};
constexpr FlagName kNode[] = {JYR_NODE_FLAGS(JYR_X)};
#undef JYR_X

}  // namespace

std::string scope_flags_text(uint16_t flags) { return join(kScope, flags); }
std::string symbol_flags_text(uint32_t flags) { return join(kSymbol, flags); }
std::string reference_flags_text(uint8_t flags) { return join(kReference, flags); }
std::string node_flags_text(uint8_t flags) { return join(kNode, flags); }

}  // namespace jyr_syntax
