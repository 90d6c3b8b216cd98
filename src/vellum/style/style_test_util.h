#pragma once
// Test helpers: parse declaration texts into blocks and read values back as text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vellum/names/string_id.h"
#include "vellum/style/style.h"

namespace vellum::testing {

class StyleTest : public ::testing::Test {
 protected:
  Names names;

  StringId id(std::string_view name) { return names.id(name); }
  // The declarations of a text, through the full CSS syntax.
  Style parse(std::string_view text, DocumentContainer* container = nullptr) {
    Style s;
    s.add_text_slow(names, text, "", container);
    return s;
  }
  // The stored value of a property as ParsedValue::describe gives it, "-" when not declared.
  std::string value(const Style& s, std::string_view property) {
    const auto found = names.find_id(property);
    if (!found) return "-";
    const ParsedValue* v = s.find(*found);
    return v ? v->describe() : "-";
  }
  std::string value_of(std::string_view text, std::string_view property) {
    return value(parse(text), property);
  }
};

}  // namespace vellum::testing
