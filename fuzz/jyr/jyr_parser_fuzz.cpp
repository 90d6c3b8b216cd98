// Fuzzes the script parser over arbitrary bytes, as a script and as a module: every parse must
// return (no crash, no stack exhaustion), a clean parse must carry a tree that dumps, and a failed
// parse must carry at least one diagnostic. An interrupt after a byte-chosen number of polls
// exercises the stop path.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_dump/dump.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  for (int round = 0; round < 2; ++round) {
    jyr_allocator::Allocator alloc;
    const jyr_span::SourceType type = round == 0 ? jyr_span::SourceType::script() : jyr_span::SourceType::module();
    int polls_left = size > 0 ? data[0] % 8 : 0;
    jyr_parser::ParseResult r = jyr_parser::parse(alloc, src, type, jyr_parser::ParseOptions(),
                                                  [&] { return polls_left-- == 0; });
    ZW_ASSERT(r.program != nullptr, "no program");
    if (r.errors.empty()) {
      ZW_ASSERT(!r.panicked, "a clean parse panicked");
      (void)jyr_dump::dump_program(*r.program);
    }
    for (const auto& e : r.errors) ZW_ASSERT(!e.message().empty(), "an empty message");
  }
  return 0;
}
