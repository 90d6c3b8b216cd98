#pragma once
// The widget the events benchmarks drag over: 200 cards of ten elements (a div holding nine
// spans) under the body, 2,000 elements with the body; `card_attrs` (JSON attribute pairs, or
// empty) go on every card div.

#include <cstdint>
#include <string>
#include <string_view>

namespace zwidget_events::bench {

inline std::string cards_widget_ops(std::string_view card_attrs = {}) {
  std::string ops = R"([{"op":"el","id":1,"adopt":"body"})";
  int64_t id = 2;
  for (int card = 0; card < 200; ++card) {
    const int64_t div = id++;
    ops += R"(,{"op":"el","tag":"div","id":)" + std::to_string(div);
    if (!card_attrs.empty()) (ops += R"(,"attrs":)") += card_attrs;
    ops += R"(},{"op":"ins","id":)" + std::to_string(div) + R"(,"parent":1})";
    for (int span = 0; span < 9; ++span) {
      const int64_t s = id++;
      ops += R"(,{"op":"el","tag":"span","id":)" + std::to_string(s) + R"(},{"op":"ins","id":)" +
             std::to_string(s) + R"(,"parent":)" + std::to_string(div) + "}";
    }
  }
  return ops + "]";
}

}  // namespace zwidget_events::bench
