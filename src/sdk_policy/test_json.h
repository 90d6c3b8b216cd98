#pragma once
// Test helper: a Json from literal JSON text.

#include <gtest/gtest.h>

#include <string_view>

#include "json/parse.h"

namespace zwidget_sdk_policy::testing {

inline zwidget_json::Json J(std::string_view text) {
  auto r = zwidget_json::parse(text, 128, true);
  if (!r) {
    ADD_FAILURE() << "bad test JSON: " << text;
    return {};
  }
  return std::move(*r);
}

}  // namespace zwidget_sdk_policy::testing
