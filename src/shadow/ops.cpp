/*
 * Applies batches of DOM operations to the document's node table. `receive_ops` checks the batch
 * as a whole, `apply_ops` settles the order, and `OpApplier::apply` counts the text, marks the
 * document dirty, finds the node and dispatches to one method per kind of operation. The methods
 * change nodes through the document and record how a change can be shown: as a noted attribute or
 * text change, or by clearing `patchable`. Those records must be made while the old state, such as
 * the parent, can still be read. Refused operations add a violation to the message list or are
 * dropped silently, and the batch goes on. Canvas operations also run commands and pass the result
 * to the host.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/listed.h"
#include "css/text.h"
#include "css/theme.h"
#include "cstd/cstd.h"
#include "shadow/canvases.h"
#include "shadow/document.h"
#include "shadow/styles.h"

namespace zwidget_shadow {

using zwidget_json::Json;

namespace {

// A missing key and a value of another type both read as empty, so callers cannot tell them from
// an empty text. The view points into the operation and is valid as long as that is.
std::string_view text_of(const Json& op, std::string_view key) {
  const Json* value = op.get(key);
  return value != nullptr && value->is_string() ? value->as_string() : std::string_view{};
}

// An operation name of the table.
consteval std::string_view op_name(std::string_view name) { return zw::listed(kOpNames, name); }

// Names starting with "on" in any case never become attributes.
bool event_handler_name(std::string_view name) {
  return name.size() >= 2 && (name[0] == 'o' || name[0] == 'O') && (name[1] == 'n' || name[1] == 'N');
}

// Goes to the messages of this call; the document's own `violations` list is separate.
void violation(Messages& out, std::string_view detail) {
  Json message = Json::object(2);
  message.set("type", "violation");
  message.set("detail", detail);
  out.push_back(std::move(message));
}

// The bytes of text an operation carries.
uint64_t carried_text(const Json& op) {
  uint64_t n = 0;
  for (const std::string_view key : {"data", "text", "name", "value"}) {
    n += text_of(op, key).size();
  }
  if (const Json* attrs = op.get("attrs"); attrs != nullptr && attrs->is_array()) {
    for (const Json& pair : attrs->items()) {
      if (!pair.is_array()) continue;
      // Counts more loosely than `for_each_attr_pair`: a lone name or a pair with one text still
      // adds its bytes, since they were sent all the same. Items past the second are not counted.
      for (size_t i = 0; i < 2 && i < pair.size(); ++i) {
        if (pair.at(i).is_string()) n += pair.at(i).as_string().size();
      }
    }
  }
  return n;
}

// The (name, value) pairs of an "attrs" array that count: arrays whose first two items are texts.
template <typename Visit>
void for_each_attr_pair(const Json& op, Visit visit) {
  const Json* attrs = op.get("attrs");
  if (attrs == nullptr || !attrs->is_array()) return;
  for (const Json& pair : attrs->items()) {
    // One malformed pair is skipped and the rest of the list still applies.
    if (!pair.is_array() || pair.size() < 2 || !pair.at(0).is_string() || !pair.at(1).is_string()) {
      continue;
    }
    visit(pair.at(0).as_string(), pair.at(1).as_string());
  }
}

NameValues::iterator find_named(NameValues& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}

// Changes the first entry of the name and leaves later duplicates alone, unlike
// `set_every_or_append`.
void set_first_or_append(NameValues& list, std::string_view name, std::string_view value) {
  if (auto it = find_named(list, name); it != list.end()) {
    it->second = std::string(value);
  } else {
    list.emplace_back(name, value);
  }
}

// Creation appends pairs without looking for duplicates, so a name can occur twice. With a=1 and
// a=2 in the list, setting a to 3 makes both 3, and no stale value is left behind.
void set_every_or_append(NameValues& list, std::string_view name, std::string_view value) {
  bool found = false;
  for (auto& [n, v] : list) {
    if (n == name) {
      v = std::string(value);
      found = true;
    }
  }
  if (!found) list.emplace_back(name, value);
}

void remove_named(NameValues& list, std::string_view name) {
  std::erase_if(list, [&](const auto& p) { return p.first == name; });
}

const std::string* attribute(const Node& n, std::string_view name) {
  for (const auto& [k, v] : n.attrs) {
    if (k == name) return &v;
  }
  return nullptr;
}

// A canvas side from its attribute: the number it starts with, else the default.
int32_t canvas_side(const Node& n, std::string_view name, int32_t fallback) {
  const std::string* value = attribute(n, name);
  if (value == nullptr) return fallback;
  const std::string_view trimmed = zwidget_css::trim_view(*value);
  // The first character after trimming must be a digit, so "120px" gives 120, while "-5", ".5" and
  // an empty value give the default.
  if (trimmed.empty() || !zwidget_css::is_ascii_digit(trimmed.front())) return fallback;
  return static_cast<int32_t>(std::clamp<int64_t>(zwidget_cstd::atoi(trimmed), INT32_MIN, INT32_MAX));
}

// Turns the value into an option position. A missing, non-numeric or non-finite value gives -1,
// which matches no option because positions start at 0. The range checks come before the cast,
// which would be undefined for a number outside int32; 2.9 becomes 2.
int32_t selected_index(const Json* value) {
  if (value == nullptr || !value->is_number()) return -1;
  const double x = value->as_number();
  if (!std::isfinite(x)) return -1;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483648;
  return static_cast<int32_t>(std::trunc(x));
}

}  // namespace

// The operations, with access to the document's internals.
class OpApplier {
 public:
  // Holds references alone, so an applier must not outlive the call that made it.
  OpApplier(Document& d, DocumentHost& host, Messages& out) : d_(d), host_(host), out_(out) {}

  void apply(const Json& op);

 private:
  void adopt(const Json& op, int64_t id, uint32_t root);
  void create(const Json& op, std::string_view name, int64_t id);
  void attr(const Json& op, uint32_t slot);
  void rattr(const Json& op, uint32_t slot);
  void data(const Json& op, uint32_t slot);
  void prop(const Json& op, uint32_t slot);
  void call(const Json& op, uint32_t slot);
  void css(const Json& op, uint32_t slot);
  void style(const Json& op, uint32_t slot);
  void ins(const Json& op, uint32_t slot);
  void rm(uint32_t slot);
  void canvas(const Json& op, uint32_t slot);
  void resize_canvas(uint32_t slot);

  // A change inside a detached subtree leaves `patchable` as it is, because nothing under html
  // changed.
  void clear_patchable_if_attached(uint32_t slot) {
    if (d_.attached(slot)) d_.patchable = false;
  }

  Document& d_;
  DocumentHost& host_;
  Messages& out_;
};

void OpApplier::apply(const Json& op) {
  // 1. Nothing on a stopped document or for a value that is not an object.
  if (d_.stopped || !op.is_object()) return;
  // 2. The text it carries counts toward the document's estimate.
  if (!d_.count_op_text(carried_text(op), host_)) return;
  // 3. What can change the document's look marks it dirty.
  const std::string_view name = text_of(op, "op");
  const std::string_view prop_name =
      name == op_name("prop") ? text_of(op, "name") : std::string_view{};
  // Canvas operations and calls set `dirty` themselves when they turn out to change the tree.
  // Scroll positions set nothing here. Any other name marks the document, even if the node proves
  // to be unknown.
  if (name != op_name("canvas") && name != op_name("call") && prop_name != "scrollTop" &&
      prop_name != "scrollLeft") {
    d_.dirty = true;
  }
  // 4. Dispatch.
  const int64_t id = read_node_id(op["id"]);
  if (id == 0) return;
  if (name == op_name("el") || name == op_name("text") || name == op_name("comment")) {
    if (name == op_name("el")) {
      const Json& adopt_key = op["adopt"];
      // An empty or non-text "adopt" creates an ordinary element; a non-empty text that names no
      // root ends the operation.
      if (adopt_key.is_string() && !adopt_key.as_string().empty()) {
        const std::string_view which = adopt_key.as_string();
        if (which == "html") return adopt(op, id, kHtmlSlot);
        if (which == "head") return adopt(op, id, kHeadSlot);
        if (which == "body") return adopt(op, id, kBodySlot);
        return;
      }
    }
    return create(op, name, id);
  }
  // From here on the node must exist. An operation on an unknown or removed id is dropped without
  // a message.
  const std::optional<uint32_t> found = d_.node(id);
  if (!found) return;
  const uint32_t slot = *found;
  if (name == op_name("attr")) return attr(op, slot);
  if (name == op_name("rattr")) return rattr(op, slot);
  if (name == op_name("data")) return data(op, slot);
  if (name == op_name("prop")) return prop(op, slot);
  if (name == op_name("call")) return call(op, slot);
  if (name == op_name("css")) return css(op, slot);
  if (name == op_name("style")) return style(op, slot);
  if (name == op_name("ins")) return ins(op, slot);
  if (name == op_name("rm")) return rm(slot);
  if (name == op_name("canvas")) return canvas(op, slot);
}

void OpApplier::adopt(const Json& op, int64_t id, uint32_t root) {
  // 2. The id is this root's or new.
  if (const auto named = d_.node(id); named && *named != root) return;
  // 3. The adopted root takes the id.
  d_.patchable = false;
  Node& n = d_.get_mut(root);
  // Without this the root's former id would go on finding it.
  if (n.id != 0 && n.id != id) d_.adopted.erase(n.id);
  n.id = id;
  d_.adopted[id] = root;
  for_each_attr_pair(op, [&](std::string_view name, std::string_view value) {
    if (event_handler_name(name)) return;
    if (name == "style") {
      set_declarations(n.styles, value);
      return;
    }
    // The limit applies to new names; a name already present is updated even when the list is
    // full.
    if (find_named(n.attrs, name) != n.attrs.end()) {
      set_every_or_append(n.attrs, name, value);
    } else if (n.attrs.size() < kMaxAttributes) {
      n.attrs.emplace_back(name, value);
    }
  });
}

void OpApplier::create(const Json& op, std::string_view name, int64_t id) {
  // 1. A known id or a full document takes no new node.
  if (d_.node(id) || d_.ids.size() >= kMaxNodes) return;
  // Built as a local value, so a refusal below leaves no trace in the table. The node gets no
  // parent here: it stays outside the tree until an "ins" places it.
  Node n;
  n.id = id;
  if (name == op_name("el")) {
    // 2. An element needs a valid tag name.
    const std::string_view tag = text_of(op, "tag");
    if (!zwidget_css::is_tag_name(tag)) return violation(out_, "element name");
    n.tag = zwidget_css::lower(tag);
    n.svg = text_of(op, "ns") == "svg";
    for_each_attr_pair(op, [&](std::string_view attr_name, std::string_view value) {
      if (event_handler_name(attr_name)) return;
      if (attr_name == "style") {
        set_declarations(n.styles, value);
        return;
      }
      if (n.attrs.size() >= kMaxAttributes) return;
      // Appended without a search, so a name given twice is kept twice.
      n.attrs.emplace_back(attr_name, value);
    });
    if (n.tag == "img" && !n.svg) d_.new_images.push_back(id);
  } else if (name == "text") {
    // 3. A text within the text limit.
    const std::string_view text = text_of(op, "data");
    // A successful check has already stored the new totals, so nothing between here and
    // `create_node` may give up. Comment data is not measured.
    if (!d_.check_text_limit({}, text)) return violation(out_, "text limit");
    n.kind = NodeKind::Text;
    n.data = std::string(text);
  } else {
    // 4. A comment.
    n.kind = NodeKind::Comment;
    n.data = std::string(text_of(op, "data"));
  }
  // 5. Add the node.
  d_.create_node(std::move(n));
}

void OpApplier::attr(const Json& op, uint32_t slot) {
  if (!d_.get(slot).is_element()) return;
  // 1. Event handler names and invalid names are refused.
  const std::string_view name = text_of(op, "name");
  // Reported here, whereas the attribute lists of "el" drop event handler names silently.
  if (event_handler_name(name) || !zwidget_css::is_attribute_name(name)) {
    std::string detail = "attribute ";
    // The name comes from the script and can be long; at most 64 bytes of it go into the message.
    detail += name.substr(0, 64);
    return violation(out_, detail);
  }
  // 2. Within the attribute count.
  {
    const Node& n = d_.get(slot);
    // "style" goes to the declarations and takes no place in the attribute list. A name already
    // present may still be changed when the list is full.
    if (name != "style" && n.attrs.size() >= kMaxAttributes && attribute(n, name) == nullptr) {
      return violation(out_, "attribute count");
    }
  }
  // 3. Note the changed attribute.
  d_.note_attribute(slot, zwidget_css::lower(name));
  // 4. Set the value; the style attribute sets the declarations.
  Node& n = d_.get_mut(slot);
  const std::string_view value = text_of(op, "value");
  if (name == "style") {
    set_declarations(n.styles, value);
    return;
  }
  set_every_or_append(n.attrs, name, value);
  // 5. A new image source loads.
  if (n.tag == "img" && !n.svg && name == "src") d_.new_images.push_back(n.id);
  // 6. A canvas's size follows its attributes.
  if (n.tag == "canvas" && (name == "width" || name == "height") && d_.canvases.count(n.id) > 0) {
    // A canvas that has not been drawn yet has no state to resize; its first "canvas" operation
    // reads the attributes itself.
    resize_canvas(slot);
  }
}

// The caller must have checked that the canvas has a state, as the lookup result is used untested.
void OpApplier::resize_canvas(uint32_t slot) {
  const Node& n = d_.get(slot);
  auto it = d_.canvases.find(n.id);
  zwidget_canvas::Canvas& state = it->second;
  // A side with an attribute is read from it whichever of the two was changed, and a side without
  // one keeps its current size. Setting width to "500" on a 300 by 150 canvas without attributes
  // gives 500 by 150. Negative numbers become 0.
  auto side = [&](std::string_view name, uint32_t current) -> int32_t {
    const std::string* value = attribute(n, name);
    if (value == nullptr) return static_cast<int32_t>(current);
    const int64_t v = zwidget_cstd::atoi(*value);
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX));
  };
  // The dimension being set takes its attribute; the other keeps the state's value.
  const int32_t width = side("width", state.width());
  const int32_t height = side("height", state.height());
  std::vector<zwidget_wire::CanvasOp> ops;
  {
    Canvases view(d_, host_, std::nullopt);
    state.resize(view, width, height, ops);
  }
  // Sent even when `ops` is empty, because the host also learns the new size from this call.
  host_.canvas_run(state.id(), state.width(), state.height(), ops);
}

void OpApplier::rattr(const Json& op, uint32_t slot) {
  if (!d_.get(slot).is_element()) return;
  clear_patchable_if_attached(slot);
  Node& n = d_.get_mut(slot);
  const std::string_view name = text_of(op, "name");
  // Inline declarations are kept apart from the attributes, so removing "style" has to clear them
  // here.
  if (name == "style") n.styles.clear();
  remove_named(n.attrs, name);
}

void OpApplier::data(const Json& op, uint32_t slot) {
  const Node& n = d_.get(slot);
  if (n.is_element()) return;
  const std::string_view text = text_of(op, "data");
  // The check swaps the old text's share of the totals for the new one's, so it must run before
  // the data changes. When it refuses, the node keeps its old text.
  if (n.kind == NodeKind::Text && !d_.check_text_limit(n.data, text)) {
    return violation(out_, "text limit");
  }
  d_.note_text_change(n.parent, slot);
  d_.get_mut(slot).data = std::string(text);
}

void OpApplier::prop(const Json& op, uint32_t slot) {
  const std::string_view name = text_of(op, "name");
  const Json& value = op["value"];
  if (name == "value") {
    std::string text;
    if (value.is_string()) {
      text = std::string(value.as_string());
    } else if (!value.is_null()) {
      text = value.dump();
      // `carried_text` counted texts alone, so a value written out as JSON, such as 5 or true, is
      // added to the estimate here. A null value becomes an empty text and adds nothing.
      d_.op_text += text.size();
    }
    const Node& n = d_.get(slot);
    if (n.is_element() && n.tag == "textarea") {
      if (!d_.check_text_limit(n.data, text)) return violation(out_, "text limit");
      // Dropping children alters the tree, which a text change cannot express, so `patchable` is
      // cleared. A textarea without children is recorded by id as a text change.
      if (!n.children.empty()) {
        d_.patchable = false;
      } else if (d_.patchable && d_.attached(slot)) {
        d_.text_changes[n.id] = slot;
      }
      Node& area = d_.get_mut(slot);
      // The children lose their parent but stay in the table under their ids, so the script can
      // insert them elsewhere later.
      std::vector<uint32_t> old = std::move(area.children);
      area.children.clear();
      for (const uint32_t child : old) d_.get_mut(child).parent.reset();
      d_.get_mut(slot).data = text;
    } else {
      d_.note_attribute(slot, "value");
      set_first_or_append(d_.get_mut(slot).attrs, "value", text);
    }
    // The host hears of the value after it is stored, and not at all when the text limit refused
    // it.
    host_.value_set(d_.get(slot).id, text);
    return;
  }
  if (name == "checked" || name == "selected" || name == "indeterminate") {
    clear_patchable_if_attached(slot);
    Node& n = d_.get_mut(slot);
    // Only a JSON true sets the attribute; any other value, 1 or "true" included, removes it.
    if (value.is_bool() && value.as_bool()) {
      set_first_or_append(n.attrs, name, "");
    } else {
      remove_named(n.attrs, name);
    }
    return;
  }
  if (name == "selectedIndex") {
    clear_patchable_if_attached(slot);
    const int32_t index = selected_index(op.get("value"));
    int32_t option = 0;
    // Counts direct children that are option elements. For option, text, option, index 1 selects
    // the last one. Options inside a nested element are not reached, and -1 leaves none of the
    // counted ones selected.
    for (const uint32_t child : d_.get(slot).children) {
      Node& c = d_.get_mut(child);
      if (!c.is_element() || c.tag != "option") continue;
      remove_named(c.attrs, "selected");
      if (option++ == index) c.attrs.emplace_back("selected", "");
    }
  }
}

void OpApplier::call(const Json& op, uint32_t slot) {
  const std::string_view method = text_of(op, "method");
  if (method == "show" || method == "showModal" || method == "showPopover") {
    Node& n = d_.get_mut(slot);
    // An element that is already open returns before anything is marked, so a repeated call causes
    // no new render.
    if (attribute(n, "open") != nullptr) return;
    n.attrs.emplace_back("open", "");
    // `apply` leaves `dirty` alone for calls, so opening and closing have to set it.
    d_.dirty = true;
    clear_patchable_if_attached(slot);
    return;
  }
  if (method == "close" || method == "hidePopover") {
    remove_named(d_.get_mut(slot).attrs, "open");
    d_.dirty = true;
    clear_patchable_if_attached(slot);
    return;
  }
  host_.call(d_, d_.get(slot).id, method, op["args"], out_);
}

void OpApplier::css(const Json& op, uint32_t slot) {
  clear_patchable_if_attached(slot);
  Node& n = d_.get_mut(slot);
  if (!n.is_element() || n.tag != "style") return;
  const std::string_view text = text_of(op, "text");
  // The number of "{" stands for the number of rules, so "@media print{a{}}" counts as 2.
  const auto added = static_cast<uint64_t>(std::count(text.begin(), text.end(), '{'));
  const auto removed = static_cast<uint64_t>(std::count(n.data.begin(), n.data.end(), '{'));
  // The new sheet replaces the old one in the total: with 10 rules in all, an old sheet of 4 and a
  // new one of 6 give 12. The minimum keeps the unsigned subtraction from wrapping below zero.
  const uint64_t count = d_.style_rules + added - std::min(removed, d_.style_rules + added);
  // Above the limit a sheet is still accepted if it does not raise the total, so a script can
  // always shrink its styles.
  if (count > kMaxStyleRules && count > d_.style_rules) return violation(out_, "stylesheet limit");
  d_.style_rules = count;
  n.data = std::string(text);
}

void OpApplier::style(const Json& op, uint32_t slot) {
  if (!d_.get(slot).is_element()) return;
  // 1-2. The property name, lower-cased unless custom, must be valid.
  const std::string_view raw = text_of(op, "name");
  // Custom property names are case-sensitive in CSS, so they keep their spelling.
  const std::string name = raw.starts_with("--") ? std::string(raw) : zwidget_css::lower(raw);
  if (!zwidget_css::is_property_name(name)) return violation(out_, "property name");
  // 3. The document's own theme decides the theme variables on html.
  if (slot == kHtmlSlot && zwidget_css::is_theme_variable(name)) return;
  // A value that would carry declarations of its own is ignored whole, as a browser ignores an
  // invalid value.
  const std::string_view given = text_of(op, "value");
  if (smuggles_declarations(given)) return;
  // 4. Note the style change; the value may be important.
  d_.note_attribute(slot, "style");
  std::string value(given);
  const Json& important = op["important"];
  // An empty value stays empty even when marked important; otherwise the suffix would turn a
  // removal into a declaration.
  if (important.is_bool() && important.as_bool() && !value.empty()) value += " !important";
  // 5. An empty value removes the declaration; else it is set.
  Node& n = d_.get_mut(slot);
  if (value.empty()) {
    remove_named(n.styles, name);
    return;
  }
  // A changed declaration keeps its place in the list, and the limit applies to new names alone.
  if (auto it = find_named(n.styles, name); it != n.styles.end()) {
    it->second = std::move(value);
  } else if (n.styles.size() < kMaxDeclarations) {
    n.styles.emplace_back(name, std::move(value));
  } else {
    violation(out_, "declaration count");
  }
}

void OpApplier::ins(const Json& op, uint32_t slot) {
  // Slots 0 to 2 are html, head and body, which are never moved.
  if (slot <= kBodySlot) return;
  // 1. Take the node out of its place.
  d_.note_text_change(d_.get(slot).parent, slot);
  // Detached before the target is checked, so each refusal below leaves the node outside the tree,
  // still alive under its id. The change is noted first because detaching loses the old parent.
  d_.detach(slot);
  // 2. The new parent must be an element.
  const std::optional<uint32_t> parent = d_.node(read_node_id(op["parent"]));
  if (!parent || !d_.get(*parent).is_element()) return;
  // 3. Note the change under the new parent.
  d_.note_text_change(parent, slot);
  // 4. Never into its own subtree; k counts the new parent's chain on the way.
  size_t k = 0;
  // The walk starts at the new parent itself, so inserting a node into itself is caught too. For a
  // div in body, k ends at 3: div, body, html.
  for (std::optional<uint32_t> at = parent; at; at = d_.get(*at).parent) {
    if (*at == slot) return;
    if (++k > kMaxTreeDepth) break;
  }
  // 5. The subtree's height, given up as soon as the depth would pass the limit.
  if (k + 2 > kMaxTreeDepth) return violation(out_, "tree depth");
  // The parent's chain and the subtree's height may add up to 1,024 at most. With k = 3 the
  // subtree may be 1,021 levels high.
  const size_t max_height = kMaxTreeDepth - k - 1;
  {
    struct Frame {
      uint32_t slot;
      size_t depth;
    };
    // An explicit stack keeps a deep subtree from using up the call stack.
    std::vector<Frame> stack{{slot, 1}};
    while (!stack.empty()) {
      const Frame frame = stack.back();
      stack.pop_back();
      if (frame.depth > max_height) return violation(out_, "tree depth");
      for (const uint32_t child : d_.get(frame.slot).children) stack.push_back({child, frame.depth + 1});
    }
  }
  // 6. Insert it before the given sibling, else at the end.
  d_.get_mut(slot).parent = *parent;
  auto& children = d_.get_mut(*parent).children;
  // A "before" that is unknown or sits under another parent means the end. If it names the moved
  // node itself, its parent already matches, but the search does not find it among the children
  // and the insertion also lands at the end.
  if (const auto before = d_.node(read_node_id(op["before"]));
      before && d_.get(*before).parent == parent) {
    children.insert(std::find(children.begin(), children.end(), *before), slot);
  } else {
    children.push_back(slot);
  }
}

void OpApplier::rm(uint32_t slot) {
  if (slot <= kBodySlot) return;
  // The note needs the parent, so it comes before the detach, and the parent's child list is put
  // right before the slots are freed.
  d_.note_text_change(d_.get(slot).parent, slot);
  d_.detach(slot);
  d_.remove_subtree(slot, host_);
}

void OpApplier::canvas(const Json& op, uint32_t slot) {
  const Node& n = d_.get(slot);
  if (!n.is_element() || n.tag != "canvas" || n.svg) return;
  const int64_t id = n.id;
  // 1. The canvas's old size.
  auto it = d_.canvases.find(id);
  // -1 equals no real size, so a canvas that gets its state here counts as resized in the last
  // step.
  const int64_t old_width = it == d_.canvases.end() ? -1 : it->second.width();
  const int64_t old_height = it == d_.canvases.end() ? -1 : it->second.height();
  // 2. A state for the element, sized from its attributes.
  if (it == d_.canvases.end()) {
    // With 64 states in use, a further canvas is ignored together with its commands, while
    // existing ones go on drawing.
    if (d_.canvases.size() >= kMaxCanvases) return;
    const int32_t width = canvas_side(n, "width", 300);
    const int32_t height = canvas_side(n, "height", 150);
    Canvases view(d_, host_, std::nullopt);
    auto state = zwidget_canvas::Canvas::create(static_cast<uint32_t>(id), width, height, view);
    it = d_.canvases.emplace(id, std::move(state)).first;
    host_.canvas_run(it->second.id(), it->second.width(), it->second.height(),
                     std::vector<zwidget_wire::CanvasOp>(1));
  }
  // 3. The commands run with the state out of the map.
  host_.trim_fonts();
  // While the commands run, the map does not hold this canvas; the view gets its id and size
  // through `CurrentCanvas` instead. The state must be put back before returning, or the canvas
  // would start afresh at its next operation.
  zwidget_canvas::Canvas state = std::move(it->second);
  d_.canvases.erase(it);
  std::vector<zwidget_wire::CanvasOp> ops;
  {
    Canvases view(d_, host_, CurrentCanvas{id, state.id(), state.width(), state.height()});
    state.run(view, op["cmds"], ops);
  }
  // These texts join the document's own violations, not the messages of the batch.
  for (auto& text : host_.take_pending()) d_.violations.push_back(std::move(text));
  // Read before the state is moved back into the map, after which the local one must not be used.
  const uint32_t canvas_id = state.id();
  const uint32_t width = state.width();
  const uint32_t height = state.height();
  d_.canvases.emplace(id, std::move(state));
  if (!ops.empty()) {
    // The state is back in the map by now, so the host can look the canvas up during this call.
    host_.canvas_run(canvas_id, width, height, ops);
    host_.canvas_painted(canvas_id);
  }
  // 4. The serialised address changes with the size.
  if (width != old_width || height != old_height) {
    d_.dirty = true;
    d_.note_attribute(slot, "src");
  }
}

void Document::apply_op(const Json& op, DocumentHost& host, Messages& out) {
  OpApplier(*this, host, out).apply(op);
}

// Does not test `limited` or the batch size and does not reset `dirty`; `receive_ops` does that
// for whole batches.
void Document::apply_ops(const Json& ops, DocumentHost& host, Messages& out) {
  if (!ops.is_array()) return;
  const auto list = ops.items();
  OpApplier applier(*this, host, out);
  // 1. The first canvas operation of each id.
  std::unordered_map<int64_t, size_t> first_canvas;
  for (size_t i = 0; i < list.size(); ++i) {
    // `try_emplace` keeps the earliest position when an id is drawn more than once.
    if (text_of(list[i], "op") == op_name("canvas")) first_canvas.try_emplace(read_node_id(list[i]["id"]), i);
  }
  // 2. One canvas or none: plain order.
  if (first_canvas.size() <= 1) {
    for (const Json& op : list) applier.apply(op);
    return;
  }
  // 3. A canvas drawn by a later canvas of the batch is brought up to date first. The recursion
  // follows dependencies to a depth of 64 only.
  // The "el" and "attr" operations of each canvas id, in batch order, so that bringing a source
  // up to date costs what it applies rather than a scan of the batch.
  std::unordered_map<int64_t, std::vector<size_t>> element_ops;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string_view name = text_of(list[i], "op");
    if (name != op_name("el") && name != op_name("attr")) continue;
    const int64_t id = read_node_id(list[i]["id"]);
    // Limited to ids that are drawn in this batch, as no others are looked up later.
    if (first_canvas.count(id) > 0) element_ops[id].push_back(i);
  }
  std::vector<bool> visited(list.size(), false);
  auto visit = [&](auto& self, size_t i, int depth) -> void {
    if (visited[i]) return;
    // Marked before the sources are followed, so two canvases that draw each other end the
    // recursion: the second finds the first already visited. The mark also keeps an operation
    // brought forward from being applied twice.
    visited[i] = true;
    const Json* cmds = list[i].get("cmds");
    if (depth < 64 && text_of(list[i], "op") == op_name("canvas") && cmds != nullptr && cmds->is_array()) {
      for (const Json& cmd : cmds->items()) {
        // A command of interest is an array with "drawImage" second and an object third, whose
        // number "n" is the source's node id.
        if (!cmd.is_array() || cmd.size() < 3 || !cmd.at(1).is_string() ||
            cmd.at(1).as_string() != "drawImage" || !cmd.at(2).is_object()) {
          continue;
        }
        const Json* n = cmd.at(2).get("n");
        if (n == nullptr || !n->is_number()) continue;
        const int64_t source = read_node_id(*n);
        const auto it = first_canvas.find(source);
        // A source whose first drawing comes earlier in the batch needs nothing, since the plain
        // order has already reached it.
        if (it == first_canvas.end() || it->second <= i || visited[it->second]) continue;
        const size_t s = it->second;
        if (const auto ops_of = element_ops.find(source); ops_of != element_ops.end()) {
          const auto& positions = ops_of->second;
          // Brings forward the source's "el" and "attr" operations between here and its first
          // drawing, so it is drawn at its proper size. Take 0 el 1, 1 el 2, 2 canvas 1 drawing 2,
          // 3 attr 2, 4 canvas 2: at 2 the positions of id 2 are 1 and 3, so 3 and 4 run first and
          // the order is 0, 1, 3, 4, 2.
          for (auto j = std::upper_bound(positions.begin(), positions.end(), i);
               j != positions.end() && *j < s; ++j) {
            self(self, *j, depth + 1);
          }
        }
        self(self, s, depth + 1);
      }
    }
    // Runs after the sources above, so the drawing finds their new content.
    applier.apply(list[i]);
  };
  // Operations already brought forward return at once; the others keep their batch order.
  for (size_t i = 0; i < list.size(); ++i) visit(visit, i, 0);
}

void Document::receive_ops(const Json& ops, DocumentHost& host, Messages& out) {
  if (limited || stopped) return;
  // Exactly 200,000 operations are accepted. A refused batch changes neither the tree nor `dirty`.
  if (ops.is_array() && ops.size() > kMaxOpsPerBatch) {
    std::string detail = "ops limit: ";
    detail += std::to_string(ops.size());
    detail += " operations in one batch";
    violation(out, detail);
    return;
  }
  // Reset for each batch, so afterwards `dirty` tells whether this batch may have changed the
  // document's look.
  dirty = false;
  apply_ops(ops, host, out);
}

}  // namespace zwidget_shadow
