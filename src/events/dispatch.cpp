// Event dispatch: the DOM event objects the widget's script receives, pointer capture,
// cancellation with the hand-off of a gesture to the platform, the arbiter's decisions, the
// claim test of a press, the details toggle and the tree walks of touch and hover.

#include "css/text.h"
#include "events/events.h"
#include "events/shadow_document.h"
#include "gesture/touch_action.h"

namespace zwidget_events {

using zwidget_gesture::GestureDecision;
using zwidget_shadow::Node;

namespace {

// The host's actions by index; a decision without an action names the menu.
constexpr std::string_view kActionNames[] = {"menu", "swipe", "scroll", "back", "menu"};

constexpr std::string_view kFormTags[] = {"input", "textarea", "select", "button"};

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Whether the type carries the pointer fields.
bool has_pointer_fields(std::string_view type) {
  if (starts_with(type, "pointer")) return true;
  const size_t capture = type.find("pointercapture");
  if (capture != std::string_view::npos && capture > 0) return true;
  return type == "contextmenu" || type == "dblclick" || type == "click";
}

// The value of the last attribute with this name, if any.
const std::string* last_attribute(const Node& node, std::string_view name) {
  const std::string* found = nullptr;
  for (const auto& [key, value] : node.attrs)
    if (key == name) found = &value;
  return found;
}

bool is_form_tag(std::string_view tag) {
  for (std::string_view t : kFormTags)
    if (t == tag) return true;
  return false;
}

// The "checked" and "value" keys of a form element.
void add_form_fields(const Node& node, Json& event) {
  if (const std::string* type = last_attribute(node, "type")) {
    const std::string lowered = zwidget_css::lower(*type);
    if (lowered == "radio" || lowered == "checkbox")
      event.set("checked", last_attribute(node, "checked") != nullptr);
  }
  if (node.tag == "textarea") {
    event.set("value", node.data);
  } else if (const std::string* value = last_attribute(node, "value")) {
    event.set("value", *value);
  }
}

// The script's pointer id: 1 for a mouse, else the platform id + 2, in 64 bits so that the
// largest platform ids do not wrap.
int64_t script_pointer_id(bool is_mouse, int32_t pointer_id) {
  return is_mouse ? 1 : static_cast<int64_t>(pointer_id) + 2;
}

const Node* node_of(const ShadowDoc& doc, int64_t id) {
  const std::optional<uint32_t> slot = doc.node(id);
  return slot ? &doc.get(*slot) : nullptr;
}

// The buttons of a pointer event: none after the release, else 2 for the secondary button.
int32_t buttons_for(const PointerState& pointer, Phase phase) {
  if (phase == Phase::release || phase == Phase::cancel) return 0;
  return pointer.button == 2 ? 2 : 1;
}

}  // namespace

int64_t script_pointer_id_of(const PointerState& pointer) {
  return script_pointer_id(pointer.is_mouse, pointer.pointer_id);
}

bool Events::is_prevented(int64_t node, std::string_view type) const {
  key_ = std::to_string(node);
  key_ += ':';
  key_ += type;
  return prevented.count(key_) != 0;
}

Json Events::pointer_event_json(const ShadowDoc& doc, std::string_view type, int64_t node,
                                const PointerEventInput& input, float origin_x,
                                float origin_y) const {
  Json event = Json::object(24);
  // 1. The type and the target.
  event.set("type", type);
  event.set("targetId", node);
  // 2. The position: the widget does not scroll as a page, so page equals client.
  event.set("clientX", input.client_x);
  event.set("clientY", input.client_y);
  event.set("pageX", input.client_x);
  event.set("pageY", input.client_y);
  event.set("offsetX", input.client_x - static_cast<double>(origin_x));
  event.set("offsetY", input.client_y - static_cast<double>(origin_y));
  // 3. Movement, buttons, detail and modifiers.
  event.set("movementX", input.movement_x);
  event.set("movementY", input.movement_y);
  event.set("button", input.button);
  event.set("buttons", input.buttons);
  event.set("detail", input.detail);
  event.set("modifiers", input.modifiers);
  // 4. The related node, when there is one.
  if (input.related != 0) event.set("relatedId", input.related);
  // 5. The pointer fields.
  if (has_pointer_fields(type)) {
    event.set("pointerId", script_pointer_id(input.is_mouse, input.pointer_id));
    event.set("pointerType", input.is_mouse ? "mouse" : "touch");
    event.set("isPrimary", input.is_primary);
    event.set("pressure", input.buttons != 0 ? 0.5 : 0.0);
    if (type == "click") event.set("defaultActions", true);
  }
  // 6. The form fields of a form element.
  if (const Node* target = node_of(doc, node); target != nullptr && is_form_tag(target->tag))
    add_form_fields(*target, event);
  return event;
}

void Events::fire_pointer_event(const ShadowDoc& doc, std::string_view type, int64_t node,
                                const PointerState& pointer, float origin_x, float origin_y,
                                Phase phase, Messages& out) {
  // 1. A mouse never gets touch events.
  if (pointer.is_mouse && starts_with(type, "touch")) return;
  // 2. Nothing is built for a type the gate refuses.
  if (!listened(type)) return;
  // 3. The fields from the pointer.
  PointerEventInput input;
  input.client_x = pointer.x;
  input.client_y = pointer.y;
  if (phase == Phase::move) {
    input.movement_x = pointer.x - pointer.prev_x;
    input.movement_y = pointer.y - pointer.prev_y;
  }
  input.pointer_id = pointer.pointer_id;
  input.modifiers = static_cast<int32_t>(pointer.modifiers);
  input.is_primary = pointer.is_primary;
  input.is_mouse = pointer.is_mouse;
  input.button = phase == Phase::move ? 0 : pointer.button;
  input.buttons = buttons_for(pointer, phase);
  if (type == "click" || type == "dblclick") input.detail = static_cast<int32_t>(click_count);
  // 4. The down events of a platform touch are not user activations.
  const bool trusted =
      !(pointer.touch_down_untrusted && (type == "pointerdown" || type == "mousedown"));
  // 5. Out through the gate.
  emit(doc.frozen, pointer_event_json(doc, type, node, input, origin_x, origin_y), out, trusted);
}

void Events::fire_input_event(const ShadowDoc& doc, std::string_view type, int64_t node,
                              Messages& out, std::optional<std::string_view> input_type) {
  if (doc.frozen || !listened(type)) return;
  Json event = Json::object(4);
  event.set("type", type);
  event.set("targetId", node);
  if (const std::optional<uint32_t> slot = doc.node(node)) event.set("value", value_of(doc, *slot));
  if (input_type) event.set("inputType", *input_type);
  emit(false, std::move(event), out, true);
}

void Events::set_capture(const ShadowDoc& doc, EventsHost& host, int32_t pointer_id,
                         int64_t new_capture, Messages& out) {
  auto it = pointers.find(pointer_id);
  if (it != pointers.end()) set_capture(doc, host, it->second, new_capture, out);
}

void Events::set_capture(const ShadowDoc& doc, EventsHost& host, PointerState& pointer,
                         int64_t new_capture, Messages& out) {
  // 2. Only a change does anything.
  const int64_t old_capture = pointer.capture;
  if (new_capture == old_capture) return;
  pointer.capture = new_capture;
  // 3. The old capture node loses the pointer.
  if (old_capture != 0 && listened("lostpointercapture")) {
    const Position origin = host.node_box(old_capture);
    PointerEventInput input;
    input.client_x = pointer.x;
    input.client_y = pointer.y;
    input.pointer_id = pointer.pointer_id;
    input.button = pointer.button;
    input.modifiers = static_cast<int32_t>(pointer.modifiers);
    input.is_primary = pointer.is_primary;
    input.is_mouse = pointer.is_mouse;
    emit(doc.frozen,
         pointer_event_json(doc, "lostpointercapture", old_capture, input, origin.x, origin.y),
         out, true);
  }
  // 4. The new one gets it.
  if (new_capture != 0 && listened("gotpointercapture")) {
    const Position origin = host.node_box(new_capture);
    fire_pointer_event(doc, "gotpointercapture", new_capture, pointer, origin.x, origin.y,
                       Phase::move, out);
  }
}

void Events::pointer_to_document(ShadowDoc& doc, EventsHost& host, uint32_t kind, double x,
                                 double y) {
  const bool changed = host.pointer_to_document(kind, false, x, y);
  take_pending_violations(doc, host);
  if (changed) settle(doc, host);
}

void Events::cancel_pointer(ShadowDoc& doc, EventsHost& host, int32_t pointer_id,
                            const GestureDecision& decision, Messages& out) {
  // 1. The pointer leaves the active set.
  auto it = pointers.find(pointer_id);
  if (it == pointers.end()) return;
  PointerState pointer = it->second;
  pointers.erase(it);
  // 2. It no longer drives the arbiter or the selection.
  if (pointer_id == primary_pointer) {
    arbiter.reset();
    primary_pointer = -1;
  }
  if (pointer_id == selecting_pointer) selecting_pointer = -1;
  // 3. The layout document's own press is cancelled.
  if (pointer.button == 0) pointer_to_document(doc, host, 3, pointer.x, pointer.y);
  // 4. pointercancel at the capture node or the target, then touchcancel at the target.
  if (pointer.target != 0) {
    const bool captured = pointer.capture != 0;
    const int64_t node = captured ? pointer.capture : pointer.target;
    if (listened("pointercancel")) {
      const Position origin = captured ? host.node_box(node) : pointer.box;
      fire_pointer_event(doc, "pointercancel", node, pointer, origin.x, origin.y, Phase::cancel,
                         out);
    }
    fire_pointer_event(doc, "touchcancel", pointer.target, pointer, pointer.box.x, pointer.box.y,
                       Phase::cancel, out);
  }
  // 5. The capture is released.
  set_capture(doc, host, pointer, 0, out);
  // 6. The platform takes the gesture.
  Json message = Json::object(6);
  message.set("type", "bubble");
  message.set("action", kActionNames[static_cast<size_t>(decision.action) % 5]);
  message.set("gesture", zwidget_gesture::gesture_name(decision.gesture));
  message.set("x", pointer.x);
  message.set("y", pointer.y);
  message.set("edge", decision.edge);
  out.push_back(std::move(message));
}

void Events::apply_decision(ShadowDoc& doc, EventsHost& host, const GestureDecision& decision,
                            int32_t pointer_id, Messages& out) {
  using zwidget_gesture::Gesture;
  using zwidget_gesture::WidgetEvent;
  // 1. Only for an active pointer.
  auto it = pointers.find(pointer_id);
  if (it == pointers.end()) return;
  // 2. The widget keeps a hold or a right click: contextmenu.
  if (decision.widget_event == WidgetEvent::kContextmenu) {
    PointerState& pointer = it->second;
    pointer.held = decision.gesture == Gesture::kHold;
    if (pointer.capture != 0) {
      const Position origin = host.node_box(pointer.capture);
      fire_pointer_event(doc, "contextmenu", pointer.capture, pointer, origin.x, origin.y,
                         Phase::press, out);
    } else if (pointer.target != 0) {
      fire_pointer_event(doc, "contextmenu", pointer.target, pointer, pointer.box.x,
                         pointer.box.y, Phase::press, out);
    }
  }
  // 3. The platform takes the press.
  if (decision.cancel && bubble) cancel_pointer(doc, host, pointer_id, decision, out);
}

Claim Events::prevent_keys_at(const ShadowDoc& doc, EventsHost& host, int64_t node) {
  // 1. The script's listeners prevent the press.
  Claim claim;
  claim.x = is_prevented(node, "pointerdown") || is_prevented(node, "touchstart");
  // 4. A node the document does not hold adds nothing; node 0 walks from the html root.
  std::optional<uint32_t> slot = node == 0 ? std::optional<uint32_t>(zwidget_shadow::kHtmlSlot)
                                           : doc.node(node);
  // 2. and 3. The touch-action values from the node up, nearest first.
  while (slot) {
    const Node& n = doc.get(*slot);
    slot = n.parent;
    if (n.id == 0) continue;
    const std::optional<std::string> value = host.touch_action(n.id);
    if (!value) continue;
    const std::string text = zwidget_gesture::trim_lower(*value);
    if (text.empty() || text == "auto" || text == "manipulation") continue;
    if (text == "none") {
      claim.x = claim.hold = true;
      break;
    }
    if (!zwidget_gesture::has_horizontal_pan(text)) claim.x = true;
  }
  return claim;
}

void Events::toggle_details(ShadowDoc& doc, EventsHost& host, int64_t node, Messages& out) {
  // 1. Up to the first summary, unless the script handles the click on the way.
  std::optional<uint32_t> slot = doc.node(node);
  if (!slot) return;
  while (true) {
    const Node& n = doc.get(*slot);
    if (n.is_element() && n.tag == "summary") break;
    if (is_prevented(n.id, "click") || !n.parent) return;
    slot = n.parent;
  }
  // 2. The summary must be its details element's first summary child.
  const Node& summary = doc.get(*slot);
  if (is_prevented(summary.id, "click") || !summary.parent) return;
  const uint32_t details_slot = *summary.parent;
  Node& details = doc.get_mut(details_slot);
  if (!details.is_element() || details.tag != "details") return;
  std::optional<uint32_t> first_summary;
  for (uint32_t child : details.children) {
    const Node& c = doc.get(child);
    if (c.is_element() && c.tag == "summary") {
      first_summary = child;
      break;
    }
  }
  if (first_summary != slot) return;
  // 3. Toggle "open".
  bool opened = true;
  for (size_t i = details.attrs.size(); i-- > 0;) {
    if (details.attrs[i].first != "open") continue;
    details.attrs.erase(details.attrs.begin() + static_cast<std::ptrdiff_t>(i));
    opened = false;
  }
  if (opened) details.attrs.emplace_back("open", "");
  const int64_t details_id = details.id;
  // 4. An attached element needs a rebuild.
  if (doc.attached(details_slot)) doc.patchable = false;
  doc.render_pending = true;
  // 5. The toggle event.
  const Position origin = host.node_box(details_id);
  Json event = pointer_event_json(doc, "toggle", details_id, PointerEventInput{}, origin.x,
                                  origin.y);
  event.set("open", opened);
  emit(doc.frozen, std::move(event), out, true);
}

bool Events::is_ancestor(const ShadowDoc& doc, int64_t ancestor, int64_t node) {
  if (ancestor == 0) return false;
  const std::optional<uint32_t> slot = doc.node(node);
  if (!slot) return false;
  for (std::optional<uint32_t> p = doc.get(*slot).parent; p; p = doc.get(*p).parent)
    if (doc.get(*p).id == ancestor) return true;
  return false;
}

std::vector<int64_t> Events::ancestor_ids(const ShadowDoc& doc, int64_t node) {
  std::vector<int64_t> ids;
  for (std::optional<uint32_t> p = doc.node(node); p; p = doc.get(*p).parent)
    if (const int64_t id = doc.get(*p).id; id != 0) ids.push_back(id);
  return ids;
}

}  // namespace zwidget_events
