// Fuzzes the JSON parser. The first byte picks the nesting bound, the lone-surrogate mode and
// whether the text is padded with trailing spaces to the length from which the parser lays its
// tree out in an arena; the rest is the text. Whatever parses must print, parse back to the same value (an infinity prints
// as null) and print the same text again; dump_lossy must be valid UTF-8; copies, and mutations
// whose arguments point into the receiver, must behave.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.h"
#include "json/parse.h"
#include "json/print.h"
#include "json/tree_arena.h"

using zwidget_json::Json;
using zwidget_json::Member;

namespace {

// Equality after printing: infinite numbers come back as null; -0 equals 0.
bool same_after_print(const Json& a, const Json& b) {
  std::vector<std::pair<const Json*, const Json*>> work{{&a, &b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x->is_number() && !std::isfinite(x->as_number())) {
      if (!y->is_null()) return false;
      continue;
    }
    if (x->kind() != y->kind()) return false;
    switch (x->kind()) {
      case Json::Kind::Null:
        break;
      case Json::Kind::Bool:
        if (x->as_bool() != y->as_bool()) return false;
        break;
      case Json::Kind::Number:
        if (x->as_number() != y->as_number()) return false;
        break;
      case Json::Kind::String:
        if (x->as_string() != y->as_string()) return false;
        break;
      case Json::Kind::Array:
        if (x->size() != y->size()) return false;
        for (size_t i = 0; i < x->size(); ++i) work.emplace_back(&x->items()[i], &y->items()[i]);
        break;
      case Json::Kind::Object:
        if (x->size() != y->size()) return false;
        for (size_t i = 0; i < x->size(); ++i) {
          const Member& m = x->members()[i];
          const Member& n = y->members()[i];
          if (m.key() != n.key()) return false;
          work.emplace_back(&m.value, &n.value);
        }
        break;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int32_t kDepths[] = {0, 1, 8, 128, 100000, INT32_MAX, -1, 3};
  const int32_t max_depth = kDepths[data[0] & 7];
  const bool keep = (data[0] & 8) != 0;
  std::string padded(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 16) != 0 && padded.size() < zwidget_json::TreeArena::kMinText)
    padded.resize(zwidget_json::TreeArena::kMinText, ' ');
  std::string_view text(padded);

  // One value from the start, as a container's element would be read.
  zwidget_json::Parser p(text, max_depth, keep);
  auto single = p.value(0);
  if (single.ok() && p.pos > text.size()) std::abort();

  auto v = zwidget_json::parse(text, max_depth, keep);
  if (!v.ok()) return 0;

  std::string printed = v->dump();
  auto back = zwidget_json::parse(printed, max_depth, keep);
  if (!back.ok()) std::abort();
  if (!same_after_print(*v, *back)) std::abort();
  if (back->dump() != printed) std::abort();

  Json copy = *v;
  if (!(copy == *v)) std::abort();

  // Mutations whose arguments alias the receiver.
  Json pushed = *v;
  pushed.push(pushed);
  if (!(pushed.at(pushed.size() - 1) == *v)) std::abort();
  Json keyed = *v;
  size_t pairs = keyed.size();
  if (keyed.is_object() && pairs > 0) {
    keyed.set(keyed.members()[0].key(), keyed);  // an existing key: replaced in place
    if (keyed.size() != pairs || !(keyed.members()[0].value == *v)) std::abort();
    std::string_view text = keyed.members()[pairs - 1].value.as_string();
    if (keyed.get(text) == nullptr) {
      std::string want(text);
      keyed.set(text, 1);  // a new key that points into the receiver's own cells
      if (keyed.size() != pairs + 1 || keyed.members()[pairs].key() != want) std::abort();
    }
  }

  std::string lossy = v->dump_lossy();
  if (zwidget_json::to_valid_utf8(lossy) != lossy) std::abort();
  auto lossy_back = zwidget_json::parse(lossy, max_depth, false);
  if (!lossy_back.ok()) std::abort();
  return 0;
}
