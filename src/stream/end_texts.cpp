#include "stream/end_texts.h"

namespace zwidget_stream {
namespace {

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// Built only when a session ends, out of the reader's path for a good frame.
[[gnu::cold, gnu::noinline]] std::string end_text(EndText which,
                                                  std::initializer_list<uint64_t> numbers) {
  const std::string_view text = kEndTexts[static_cast<size_t>(which)];
  const uint64_t* next = numbers.begin();
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool alone = c >= 'A' && c <= 'Z' && (i == 0 || !is_word_char(text[i - 1])) &&
                       (i + 1 == text.size() || !is_word_char(text[i + 1]));
    if (alone && next != numbers.end()) {
      out += std::to_string(*next++);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace zwidget_stream
