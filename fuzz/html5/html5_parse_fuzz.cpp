// Feeds arbitrary bytes to the HTML parse entry, as a whole document and, steered by the first
// byte, as a fragment in some context. Checks the tree's structural promises.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal.h"
#include "vellum/html5/parser.h"
#include "vellum/html5/test_format.h"

using namespace vellum::html5;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ParseOptions opts;
  uint8_t steer = data[0];
  if (steer & 1) {
    opts.context_tag = static_cast<TagId>((steer >> 1) % (tag::none + 1));
    opts.context_namespace = (steer >> 6) % 3;
  }
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  ParseOutput out = html5_parse_with_options(opts, input);
  // Every node reachable from the document agrees with its parent about where it stands.
  std::vector<uint32_t> stack{0};
  size_t seen = 0;
  while (!stack.empty()) {
    uint32_t n = stack.back();
    stack.pop_back();
    ++seen;
    ZW_ASSERT(seen <= out.nodes.size(), "a cycle in the parse tree");
    const Html5Node& x = out.nodes[n];
    const std::vector<uint32_t>* kids = nullptr;
    if (x.node_type == node_type::Document) kids = &x.document().children;
    else if (x.is_element()) kids = &x.element().children;
    if (kids == nullptr) continue;
    for (size_t i = 0; i < kids->size(); ++i) {
      const Html5Node& c = out.nodes[(*kids)[i]];
      ZW_ASSERT(c.parent == n && c.index_in_parent == i, "a child out of place");
      stack.push_back((*kids)[i]);
    }
  }
  for (const HtmlError& e : out.errors)
    if (const auto* d = std::get_if<ParserDetail>(&e.detail)) (void)out.open_tags(*d);
  (void)dump_tree(out, input, opts.context_tag != tag::none);
  return 0;
}
