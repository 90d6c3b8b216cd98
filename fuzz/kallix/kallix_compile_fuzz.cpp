// Fuzzes the regular-expression compiler: byte 0 is the RegExp flag byte, byte 1 the number of
// compile polls before the budget asks to stop (0: never), the rest the pattern. The compile may
// hold at most 64 MiB. Every compile ends with a Regex, a syntax error or a stop (interrupted,
// out of memory), never a crash; a Regex lists and reports its size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/kallix/compile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint8_t flags = data[0];
  int polls_left = data[1];
  std::string_view pattern(reinterpret_cast<const char*>(data + 2), size - 2);
  kallix::CompileBudget budget([&] { return polls_left != 0 && --polls_left == 0; }, size_t{64} << 20);
  auto r = kallix::Regex::from_code_points(pattern, flags, &budget);
  if (r) {
    ZW_ASSERT(r->byte_size() > 0, "a compiled pattern without size");
    ZW_ASSERT(!r->program().insns.empty(), "a compiled pattern without instructions");
    ZW_ASSERT(r->group_names().empty() || r->group_names().size() == r->groups(), "group names not one per group");
  } else {
    ZW_ASSERT(!r.error().message.empty(), "an empty error");
    ZW_ASSERT(!r.error().interrupted || data[1] != 0 || r.error().message == "out of memory",
              "interrupted without a poll asking");
  }
  return 0;
}
