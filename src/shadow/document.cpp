/*
 * Keeps the document tree as a table of slots, with parents and children linked by slot number and
 * maps leading from node ids to slots. Nodes enter through create_node, are unlinked by detach and
 * are freed by remove_subtree, whose slots are used again. Beside the tree run counters for text,
 * style rules and op text; they must follow each change, because the limits are judged by them.
 * Exceeding the op text limit stops the document for good through stop().
 */
#include "shadow/document.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/fatal.h"

namespace zwidget_shadow {

using zwidget_json::Json;

// Truncates toward zero within the 32-bit range: 7.9 gives 7 and -2147483648.5 gives -2147483648.
// Everything else gives 0, which node() treats as no node. The range check must precede the cast,
// which is undefined for values that do not fit.
int64_t read_node_id(const Json& value) {
  if (!value.is_number()) return 0;
  const double x = value.as_number();
  // NaN fails both comparisons.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return 0;
  return static_cast<int64_t>(std::trunc(x));
}

// Counts stretches of blank and non-blank bytes, plus one for each lead byte of a three- or
// four-byte UTF-8 character. "ab c" has 3 runs; two such characters side by side have 3, one for
// the stretch and one each.
uint64_t text_runs(std::string_view text) {
  uint64_t runs = 0;
  int last_class = -1;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xE0) ++runs;
    const int cls = byte <= 32 ? 0 : 1;
    if (cls != last_class) ++runs;
    last_class = cls;
  }
  return runs;
}

Document::Document(bool dark_scheme) : dark(dark_scheme) {
  nodes.resize(3);
  const char* const tags[] = {"html", "head", "body"};
  for (uint32_t slot = kHtmlSlot; slot <= kBodySlot; ++slot) {
    nodes[slot].emplace();
    nodes[slot]->tag = tags[slot];
  }
  nodes[kHtmlSlot]->children = {kHeadSlot, kBodySlot};
  nodes[kHeadSlot]->parent = kHtmlSlot;
  nodes[kBodySlot]->parent = kHtmlSlot;
  html_.reserve(4096);
  bool changed = false;
  rebuild_surface_vars_and_compare(changed);
  Json theme = Json::object(1);
  theme.set("colorScheme", dark ? "dark" : "light");
  apply_theme(theme);
}

const Node& Document::get(uint32_t slot) const {
  ZW_ASSERT(nodes.at(slot).has_value(), "a live node");
  return *nodes[slot];
}

Node& Document::get_mut(uint32_t slot) {
  ZW_ASSERT(nodes.at(slot).has_value(), "a live node");
  return *nodes[slot];
}

// An id present in both maps resolves through `ids`.
std::optional<uint32_t> Document::node(int64_t id) const {
  if (id == 0) return std::nullopt;
  if (auto it = ids.find(id); it != ids.end()) return it->second;
  if (auto it = adopted.find(id); it != adopted.end()) return it->second;
  return std::nullopt;
}

bool Document::attached(std::optional<uint32_t> slot) const {
  if (!slot) return false;
  uint32_t at = *slot;
  // A chain is at most as long as the table: parents never form a cycle, but a bound costs
  // nothing and keeps a broken table from looping.
  for (size_t steps = 0; steps <= nodes.size(); ++steps) {
    if (at == kHtmlSlot) return true;
    const auto& parent = get(at).parent;
    if (!parent) return false;
    at = *parent;
  }
  return false;
}

const zwidget_canvas::Canvas* Document::canvas(int64_t id) const {
  auto it = canvases.find(id);
  return it == canvases.end() ? nullptr : &it->second;
}

// Only the first call counts. A document that was already frozen keeps its earlier text and the
// host is not told again.
void Document::stop(std::string_view reason, std::string_view detail, DocumentHost& host) {
  if (stopped) return;
  stopped = true;
  violations.emplace_back(reason);
  if (!frozen) {
    frozen = true;
    fatal = true;
    frozen_text = std::string(detail);
    host.on_frozen();
  }
  render_pending = true;
}

void Document::trim_canvases() {
  for (auto& [id, state] : canvases) state.trim();
}

uint32_t Document::create_node(Node node) {
  uint32_t slot;
  if (!free_slots.empty()) {
    slot = free_slots.back();
    free_slots.pop_back();
    nodes[slot] = std::move(node);
  } else {
    slot = static_cast<uint32_t>(nodes.size());
    nodes.emplace_back(std::move(node));
  }
  ids[nodes[slot]->id] = slot;
  return slot;
}

// The node keeps its slot and its id, so it can be linked in elsewhere. A node without a parent is
// left as it is.
void Document::detach(uint32_t slot) {
  Node& child = get_mut(slot);
  if (!child.parent) return;
  auto& siblings = get_mut(*child.parent).children;
  std::erase(siblings, slot);
  child.parent.reset();
}

// The parent of `top` keeps it in its child list; detach() is what takes it out. The explicit
// stack keeps a deep tree from exhausting the call stack.
void Document::remove_subtree(uint32_t top, DocumentHost& host) {
  // Depth-first: what the host hears goes parents first, the slots are freed children first.
  struct Frame {
    uint32_t slot;
    std::vector<uint32_t> children;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  auto enter = [&](uint32_t slot) {
    Node& n = get_mut(slot);
    if (auto it = canvases.find(n.id); it != canvases.end()) {
      // The canvas id is read first because erase destroys the canvas.
      const uint32_t canvas_id = it->second.id();
      canvases.erase(it);
      host.canvas_released(canvas_id);
    }
    host.node_forgotten(n.id);
    if (n.kind == NodeKind::Text || (n.is_element() && n.tag == "textarea")) {
      const uint64_t bytes = n.data.size();
      const uint64_t runs = zwidget_shadow::text_runs(n.data);
      // Both totals are lowered or neither is, and the unsigned values cannot wrap.
      if (bytes <= text_bytes && runs <= text_runs) {
        text_bytes -= bytes;
        text_runs -= runs;
      }
    }
    if (n.is_element() && n.tag == "style") {
      const auto braces = static_cast<uint64_t>(std::count(n.data.begin(), n.data.end(), '{'));
      style_rules = braces <= style_rules ? style_rules - braces : 0;
    }
    Frame frame{slot, std::move(n.children), 0};
    n.children.clear();
    stack.push_back(std::move(frame));
  };
  enter(top);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next < frame.children.size()) {
      // `next` moves on before enter(), which pushes to the stack and may leave `frame` dangling;
      // hence the `continue` right after it.
      const uint32_t child = frame.children[frame.next++];
      get_mut(child).parent.reset();
      enter(child);
      continue;
    }
    const uint32_t slot = frame.slot;
    stack.pop_back();
    const int64_t id = get(slot).id;
    if (auto it = ids.find(id); it != ids.end()) {
      const uint32_t mapped = it->second;
      ids.erase(it);
      // The three root slots are never freed; a root loses only its id mapping.
      if (mapped > kBodySlot) {
        nodes[mapped].reset();
        free_slots.push_back(mapped);
      }
    }
  }
}

bool Document::check_text_limit(std::string_view old_text, std::string_view new_text) {
  // 1. The totals after the change (they never go below zero: the old text is counted in them).
  const uint64_t old_runs = zwidget_shadow::text_runs(old_text);
  const uint64_t bytes = text_bytes - std::min<uint64_t>(old_text.size(), text_bytes) +
                         new_text.size();
  const uint64_t runs = text_runs - std::min(old_runs, text_runs) +
                        zwidget_shadow::text_runs(new_text);
  // 2. A change that grows a counter past its limit is refused; shrinking always passes.
  if (bytes > kMaxTextBytes && bytes > text_bytes) return false;
  if (runs > kMaxTextRuns && runs > text_runs) return false;
  // 3. Stored.
  text_bytes = bytes;
  text_runs = runs;
  return true;
}

uint64_t Document::recount_op_text() const {
  uint64_t total = 0;
  auto add = [&](const Node& n) {
    total += n.data.size();
    for (const auto& [name, value] : n.attrs) total += name.size() + value.size();
    for (const auto& [name, value] : n.styles) total += name.size() + value.size();
  };
  // Going by `ids` includes detached nodes. The roots are added separately because the constructor
  // gives them no entry there.
  for (const auto& [id, slot] : ids) add(get(slot));
  for (uint32_t root = kHtmlSlot; root <= kBodySlot; ++root) add(get(root));
  return total;
}

// Has to run before the op changes the tree, since the recount would otherwise include `bytes` and
// they would be added twice. remove_subtree does not lower `op_text`, so the estimate can exceed
// the real size until a recount replaces it.
bool Document::count_op_text(uint64_t bytes, DocumentHost& host) {
  // 1-2. The running estimate takes what fits.
  const uint64_t room = op_text < kOpTextEstimateLimit ? kOpTextEstimateLimit - op_text : 0;
  if (bytes <= room) {
    op_text += bytes;
    return true;
  }
  // 3-4. Past 64 MiB the whole tree is counted again.
  const uint64_t recount = recount_op_text();
  if (bytes <= kOpTextOneOpLimit && recount <= kOpTextRecountLimit) {
    op_text = recount + bytes;
    return true;
  }
  // 5. The document stops.
  std::string reason = "tree limit: ";
  reason += std::to_string(recount);
  reason += " bytes of text, attributes and styles, ";
  reason += std::to_string(bytes);
  reason += " more in one op";
  stop(reason, "Document limit exceeded", host);
  return false;
}

}  // namespace zwidget_shadow
