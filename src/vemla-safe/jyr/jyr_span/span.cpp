/*
 * Turns a span back into the text it covers, faulting on ranges that leave the text or cut a UTF-8
 * character, and formats spans for debugging.
 */
#include "vemla-safe/jyr/jyr_span/span.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace jyr_span {

namespace {
bool is_boundary(std::string_view text, uint32_t at) {
  // The end is tested first because no byte may be read there; elsewhere a 10xxxxxx byte continues
  // a character.
  return at == text.size() || (static_cast<uint8_t>(text[at]) & 0xC0) != 0x80;
}
}  // namespace

std::string_view Span::source_text(std::string_view text) const {
  // Must precede the boundary check, which indexes the text.
  VEMLA_CHECK(start <= end && end <= text.size(), "span outside the source text");
  VEMLA_CHECK(is_boundary(text, start) && is_boundary(text, end),
            "Offset is not on a UTF-8 character boundary");
  return text.substr(start, end - start);
}

std::string debug_string(Span span) {
  return "Span { start: " + std::to_string(span.start) + ", end: " + std::to_string(span.end) + " }";
}

}  // namespace jyr_span
