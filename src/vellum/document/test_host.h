#pragma once
// A test host for document tests: the recording container, plus the limits reported, the
// captions set and an optional refusal of elements by tag name.

#include <set>
#include <string>
#include <vector>

#include "vellum/container/testing/recording_container.h"
#include "vellum/document/document.h"

namespace vellum::testing {

class TestHost : public RecordingContainer {
 public:
  std::vector<std::string> limits;
  std::vector<std::string> captions;
  std::set<std::string> refused;

  void limit_exceeded(std::string_view what) override { limits.emplace_back(what); }
  void set_caption(std::string_view title) override { captions.emplace_back(title); }
  bool accept_element(std::string_view tag, bool, ElementId) override {
    return refused.count(std::string(tag)) == 0;
  }
};

struct TestEnv {
  Names names;
  TestHost host;
  Env env() { return Env{names, host}; }
};

}  // namespace vellum::testing
