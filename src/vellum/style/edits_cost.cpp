/*
 * Adds up the heap bytes behind an edit log by walking every edit and charging each allocation it
 * reaches. heap_cost charges the log's own storage and hands each payload to payload_cost, which
 * picks a branch by the type held and calls the small helpers for strings, lengths, tokens and
 * gradients. One list of seen pointers runs through the whole walk, so data shared between edits
 * is charged at its first holder and costs nothing after that. Nested tokens and calc() nodes are
 * walked with explicit work lists, so deep nesting does not use up the call stack.
 */
#include "vellum/style/edits_cost.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace vellum {
namespace {

// A list made by make_shared: the control block and the vector in one allocation, then the
// vector's storage.
template <typename T>
uint64_t shared_vector_cost(const std::vector<T>& v) {
  uint64_t n = allocation_cost(16 + sizeof(std::vector<T>));
  // Capacity counts rather than size, since reserved room is held too: four int32_t in a vector
  // with room for eight cost 32 bytes before rounding. A vector with no capacity has no storage to
  // charge.
  if (v.capacity() != 0) n += allocation_cost(v.capacity() * sizeof(T));
  return n;
}

uint64_t string_cost(const std::string& s) { return zw::string_heap_cost(s.capacity()); }

uint64_t text_cost(const CssText& t) { return t.on_heap() ? allocation_cost(t.capacity()) : 0; }

uint64_t calc_cost(const CalcTree& tree) {
  if (!tree) return 0;
  // Only the root is an allocation of its own. Every other node lies by value in its parent's
  // children vector, so it is paid for by that vector's capacity below, and visiting it adds just
  // what it owns itself. Trees are not entered in the seen list, so one reached through two
  // lengths is counted twice, which errs upwards.
  uint64_t n = allocation_cost(16 + sizeof(CalcNode));
  std::vector<const CalcNode*> work{tree.get()};
  while (!work.empty()) {
    const CalcNode* node = work.back();
    work.pop_back();
    if (node->children.capacity() != 0)
      n += allocation_cost(node->children.capacity() * sizeof(CalcNode));
    if (node->signs.capacity() != 0) n += allocation_cost(node->signs.capacity());
    for (const CalcNode& child : node->children) work.push_back(&child);
  }
  return n;
}

uint64_t length_cost(const CssLength& length) { return calc_cost(length.calc()); }

// Charges what the tokens own but not the storage of the outer list, which the caller has to add.
// Storage of nested lists is charged here, when the token holding them is met.
uint64_t tokens_cost(const CssTokens& tokens) {
  uint64_t n = 0;
  std::vector<const CssTokens*> work{&tokens};
  while (!work.empty()) {
    const CssTokens* list = work.back();
    work.pop_back();
    for (const CssToken& t : *list) {
      n += text_cost(t.str) + text_cost(t.repr);
      if (t.value.capacity() != 0) {
        n += allocation_cost(t.value.capacity() * sizeof(CssToken));
        work.push_back(&t.value);
      }
    }
  }
  return n;
}

uint64_t gradient_cost(const Gradient& g) {
  uint64_t n = allocation_cost(16 + sizeof(Gradient));
  if (g.color_points.capacity() != 0)
    n += allocation_cost(g.color_points.capacity() * sizeof(ColorPoint));
  for (const ColorPoint& p : g.color_points)
    if (p.length) n += length_cost(*p.length);
  n += length_cost(g.position_x) + length_cost(g.position_y) + length_cost(g.radius_x) +
       length_cost(g.radius_y);
  return n;
}

// The heap of one payload; `seen` holds the shared lists and texts already counted.
uint64_t payload_cost(const ParsedValue::Payload& payload, std::vector<const void*>& seen) {
  // Returns true once per pointer. It is also the null check: null gives false, so the branches
  // below return 0 before they dereference the pointer.
  auto first_time = [&seen](const void* p) {
    if (p == nullptr || std::find(seen.begin(), seen.end(), p) != seen.end()) return false;
    seen.push_back(p);
    return true;
  };
  return std::visit(
      [&](const auto& v) -> uint64_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, CssLength>) {
          // The length itself sits inside the payload, so only a calc() tree adds anything.
          return length_cost(v);
        } else if constexpr (std::is_same_v<T, SharedText>) {
          if (!first_time(v.get())) return 0;
          return allocation_cost(16 + sizeof(std::string)) + string_cost(*v);
        } else if constexpr (std::is_same_v<T, SharedList<int32_t>>) {
          return first_time(v.get()) ? shared_vector_cost(*v) : 0;
        } else if constexpr (std::is_same_v<T, SharedList<CssLength>>) {
          if (!first_time(v.get())) return 0;
          uint64_t n = shared_vector_cost(*v);
          for (const CssLength& l : *v) n += length_cost(l);
          return n;
        } else if constexpr (std::is_same_v<T, SharedList<CssSize>>) {
          if (!first_time(v.get())) return 0;
          uint64_t n = shared_vector_cost(*v);
          for (const CssSize& s : *v) n += length_cost(s.first) + length_cost(s.second);
          return n;
        } else if constexpr (std::is_same_v<T, SharedList<std::string>>) {
          if (!first_time(v.get())) return 0;
          uint64_t n = shared_vector_cost(*v);
          for (const std::string& s : *v) n += string_cost(s);
          return n;
        } else if constexpr (std::is_same_v<T, SharedList<CssImage>>) {
          if (!first_time(v.get())) return 0;
          uint64_t n = shared_vector_cost(*v);
          for (const CssImage& image : *v) {
            n += string_cost(image.url);
            // A gradient can be shared by images in different lists, so it goes through the same
            // seen list as the lists do.
            if (image.gradient && first_time(image.gradient.get()))
              n += gradient_cost(*image.gradient);
          }
          return n;
        } else if constexpr (std::is_same_v<T, SharedTokens>) {
          if (!first_time(v.get())) return 0;
          return shared_vector_cost(*v) + tokens_cost(*v);
        } else {
          // A payload type that owns heap memory needs its own branch above. Without one it lands
          // here, compiles and counts as zero, and the total falls short.
          return 0;  // held inline
        }
      },
      payload);
}

}  // namespace

uint64_t heap_cost(const StyleEdits& edits) {
  uint64_t n = edits.capacity() != 0 ? allocation_cost(edits.capacity() * sizeof(StyleEdit)) : 0;
  // Lives for one call, so a list shared by two logs is charged in full to each of them.
  std::vector<const void*> seen;
  for (const StyleEdit& e : edits) n += payload_cost(e.value.payload(), seen);
  return n;
}

}  // namespace vellum
