#pragma once
// Reading one character reference after an ampersand, as the HTML tokenizer does in text and in
// attribute values: numeric references with the replacement table, and named references from the
// standard's table, longest match first, with the historical rules for names without ";".

#include <cstdint>

#include "vellum/html5/mod.h"
#include "vellum/html5/utf8.h"

namespace vellum::html5 {

struct CharRefResult {
  int32_t first = -1;  // -1: no reference
  int32_t second = -1;
};

// The iterator stands on the ampersand. When a reference was found it is left on the character
// after the reference; otherwise on the ampersand again. Returns false exactly when an error that
// belongs to this reference was recorded.
bool consume_char_ref(Utf8Iterator& it, Errors& errors, int32_t additional_allowed,
                      bool in_attribute, CharRefResult& result);

// The longest named reference that `text` begins with: its index in CHAR_REF_ENTRIES, or -1.
int32_t match_named_char_ref(std::string_view text);

}  // namespace vellum::html5
