// Random touch, hover and claim reports, control messages, element calls, image answers, ticks,
// node removals and freezes against a laid-out widget. After every step: at most one pending
// move per key and only move types pending, each pointer stored under its own id, and every
// event message of a type the gate admits.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>

#include "events/testing/scripted_host.h"

namespace {

using zwidget_events::Events;
using zwidget_events::Messages;
using zwidget_json::Json;

// Turns the input into up to 200 steps against a fresh page, so nothing carries over between
// inputs. Each step picks an action by one byte, draws its arguments from the following bytes and
// collects the messages it yields in a new list. Page, host and event state persist from step to
// step, so a removal, a freeze or a changed flag shapes what later steps meet. The invariants are
// checked after each step, including those that yield no messages.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  // Reads past the end give 0, so a step that starts on the last byte still completes, with zeros
  // for its remaining choices.
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool flag() { return (byte() & 1) != 0; }
  // A coordinate: mostly on the widget, sometimes off it or not a number.
  double coordinate() {
    const uint8_t b = byte();
    if (b == 255) return std::numeric_limits<double>::quiet_NaN();
    if (b == 254) return std::numeric_limits<double>::infinity();
    if (b == 253) return -1e300;
    // Bytes 0 to 252 map to -20 to 484 in steps of 2. On the body, 300 wide and 400 high, byte 10
    // is the left or top edge, 160 the right edge and 210 the bottom.
    return static_cast<double>(b) * 2 - 20;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

constexpr const char* kTypes[] = {"pointerdown", "pointerup", "pointermove", "pointerover",
                                  "pointerout", "pointerenter", "pointerleave", "pointercancel",
                                  "mousedown", "mouseup", "mousemove", "mouseover", "mouseout",
                                  "mouseenter", "mouseleave", "dblclick", "contextmenu",
                                  "touchstart", "gotpointercapture", "input", "focus"};
constexpr const char* kMethods[] = {"setPointerCapture", "releasePointerCapture", "observeResize",
                                    "unobserveResize", "select", "setSelectionRange", "focus",
                                    "blur"};

// body 1 > div 2 > (span 3, details 4 > summary 5 > b 6, textarea 11), checkbox 7, img 8, img 9,
// text input 10; boxes overlap.
constexpr std::string_view kWidget = R"([
  {"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
  {"op":"el","id":3,"tag":"span"},{"op":"ins","id":3,"parent":2},
  {"op":"el","id":4,"tag":"details"},{"op":"ins","id":4,"parent":2},
  {"op":"el","id":5,"tag":"summary"},{"op":"ins","id":5,"parent":4},
  {"op":"el","id":6,"tag":"b"},{"op":"ins","id":6,"parent":5},
  {"op":"el","id":7,"tag":"input","attrs":[["type","checkbox"],["value","v"]]},
  {"op":"ins","id":7,"parent":1},
  {"op":"el","id":8,"tag":"img","attrs":[["src","a.png"]]},{"op":"ins","id":8,"parent":1},
  {"op":"el","id":9,"tag":"img","attrs":[["src","b.png"]]},{"op":"ins","id":9,"parent":1},
  {"op":"el","id":10,"tag":"input","attrs":[["maxlength","4"]]},{"op":"ins","id":10,"parent":1},
  {"op":"el","id":11,"tag":"textarea"},{"op":"ins","id":11,"parent":2}])";

// Whether a type belongs to a family the gate can admit: listened with every type named.
bool gate_type(std::string_view type) {
  // Built once and given no further messages, so its answer does not depend on which listens the
  // fuzzed Events has received so far.
  static const Events every = [] {
    Events e;
    Json types = Json::array();
    for (const char* t : kTypes) types.push(Json(t));
    Json message = Json::object();
    message.set("type", "listen");
    message.set("types", std::move(types));
    e.receive(message);
    return e;
  }();
  return every.listened(type);
}

void check(const Events& events, const Messages& out) {
  std::set<std::string> keys;
  for (const auto& [key, event] : events.pending_moves) {
    // Compares the keys themselves instead of relying on the container to keep them unique.
    if (!keys.insert(key).second) std::abort();
    const std::string_view type = event["type"].as_string();
    if (type != "pointermove" && type != "mousemove") std::abort();
  }
  for (const auto& [id, pointer] : events.pointers)
    if (pointer.pointer_id != id) std::abort();
  for (const Json& m : out) {
    if (!m.is_object() || !m["type"].is_string()) std::abort();
    if (m["type"].as_string() != "event") continue;
    // Moves queued before a "listen" that drops their type still leave: the family decides.
    if (!gate_type(m["ev"]["type"].as_string())) std::abort();
    // Coordinates can go in as NaN or infinity, which JSON cannot write as numbers, so none may
    // come out as a direct member of an event. Nested values are not looked at.
    for (const auto& member : m["ev"].members())
      if (member.value.is_number() && !std::isfinite(member.value.as_number())) std::abort();
  }
}

// Builds a message whose list has 0 to 7 items. The first letter of the key picks their form:
// "keys" gets node and type pairs, "types" gets bare type names.
Json listen_message(Reader& in, const char* type, const char* key) {
  Json items = Json::array();
  const uint8_t count = in.byte() % 8;
  for (uint8_t i = 0; i < count; ++i) {
    const uint8_t b = in.byte();
    // Puts a number where a string belongs, so the receiver also meets items of the wrong kind.
    if (b % 7 == 0) {
      items.push(Json(b));
    } else if (key[0] == 'k') {
      // Byte 25 gives "1:pointerout": 25 % 12 is node 1 and 25 % 21 is type 4. Node 0 can come up
      // too, though the widget has no such node.
      items.push(Json(std::to_string(b % 12) + ":" + kTypes[b % std::size(kTypes)]));
    } else {
      items.push(Json(kTypes[b % std::size(kTypes)]));
    }
  }
  Json message = Json::object();
  message.set("type", type);
  message.set(key, std::move(items));
  return message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  zwidget_events::testing::Page page(kWidget);
  auto& host = page.host;
  host.logging = false;
  page.box(1, 0, 0, 300, 400);
  page.box(2, 0, 0, 200, 200);
  page.box(3, 10, 10, 50, 50);
  page.box(4, 0, 100, 200, 100);
  page.box(5, 0, 100, 200, 20);
  page.box(6, 5, 105, 30, 10);
  page.box(7, 0, 250, 100, 30);
  page.box(10, 0, 300, 100, 30);
  page.box(11, 100, 150, 100, 40);
  host.images["a.png"] = {1, 20, 10};
  host.images["b.png"] = {2, 0, 0};
  // These are the two nodes given text runs below. The second run has 5 bytes but 3 characters, so
  // byte offsets and character counts differ in it.
  host.selectable_nodes = {3, 6};
  host.add_run("hello world", 3, 10, 10);
  host.add_run("\xC3\xA9t\xC3\xA9", 6, 5, 105);
  host.cursor_text = "Pointer";
  Events& events = page.events;
  // The cap bounds the time spent on a long input; a short one ends when its bytes run out.
  for (int steps = 0; steps < 200 && !in.done(); ++steps) {
    Messages out;
    switch (in.byte() % 17) {
      case 0: {
        zwidget_events::TouchReport r;
        r.phase = in.byte() % 4;
        r.x = in.coordinate();
        r.y = in.coordinate();
        // Gives 0 to 3, or -2147483647 to -2147483644. The lowest is one above the int32_t
        // minimum, so the subtraction cannot overflow.
        r.pointer_id = static_cast<int32_t>(in.byte() % 4) - (in.flag() ? 0 : 2147483647);
        r.is_primary = in.flag();
        r.is_mouse = in.flag();
        r.button = in.byte() % 3;
        out = events.touch(page.doc, host, r);
        break;
      }
      case 1: {
        const uint32_t phase = in.byte() % 2;
        // Read into a local first because C++ leaves the order of argument evaluation open; x then
        // takes the earlier byte and y the later one with any compiler.
        const double x = in.coordinate();
        out = page.events.hover(page.doc, host, phase, x, in.coordinate(), 0);
        break;
      }
      case 2: {
        const double x = in.coordinate();
        events.claim_at(page.doc, host, x, in.coordinate(), out);
        break;
      }
      case 3: events.receive(listen_message(in, "listen", "types")); break;
      case 4: events.receive(listen_message(in, "preventDefault", "keys")); break;
      case 5: {
        Json m = Json::object();
        m.set("type", "arbitrate");
        m.set("bubble", in.flag());
        m.set("touch", in.flag());
        m.set("rtl", in.flag());
        events.receive(m);
        break;
      }
      case 6:
        // Time moves forward by 0 to 2040 and never back, so holds and queued moves are tested at
        // varied ages.
        host.now += in.byte() * 8;
        events.check_hold(page.doc, host, out);
        events.flush_moves(out);
        events.flush_pending(page.doc, host, out);
        break;
      case 7: {
        // Covers 0 to 11, so the target may be no node at all or one that an earlier step removed.
        const int64_t node = in.byte() % 12;
        Json args = Json::array();
        // Gives -0.5 to 5 in halves, so negative and fractional arguments occur; the second
        // argument runs from -100 to 155.
        args.push(Json(static_cast<double>(in.byte() % 6) - 0.5 * in.flag()));
        args.push(Json(static_cast<double>(in.byte()) - 100));
        events.call(page.doc, host, node, kMethods[in.byte() % std::size(kMethods)], args, out);
        break;
      }
      case 8: events.load_images(page.doc, host, out); break;
      case 9: {
        const uint32_t image = in.byte() % 3;
        out = events.image_ready(page.doc, host, image, in.byte() % 3, 0);
        break;
      }
      case 10: {
        // A removal: the node leaves the document and the layout.
        const int64_t node = 2 + in.byte() % 8;
        page.apply("[{\"op\":\"rm\",\"id\":" + std::to_string(node) + "}]");
        events.node_forgotten(node);
        // Matches this id alone; boxes of its descendants are not erased by this line.
        std::erase_if(host.boxes, [&](const auto& b) { return b.first == node; });
        break;
      }
      case 11:
        page.doc.frozen = in.flag();
        // Runs again when the page was already frozen, so repeated freezes are covered; unfreezing
        // makes no call.
        if (page.doc.frozen) events.on_frozen();
        break;
      // This flag and the next one stay set for later steps until the same action changes them.
      case 12: page.doc.render_pending = in.flag(); break;
      case 13: host.styles_change = in.flag(); break;
      case 14: {
        // A platform edit of the current editor state, or of another.
        const uint64_t generation = events.editing.editor.generation + (in.flag() ? 0 : 1);
        // Up to 8 copies of one letter, which can exceed the maxlength of 4 on node 10.
        const std::string text(in.byte() % 9, static_cast<char>('a' + in.byte() % 26));
        out = events.edit(page.doc, host, generation, text, in.flag() ? "insertText" : "");
        break;
      }
      case 15:
        if (in.flag()) {
          // The two runs hold 16 bytes together, so 64 leaves ample room for separators yet
          // catches text that is repeated or grows.
          if (events.selected_text(host).size() > 64) std::abort();
        } else {
          events.clear_selection(host);
        }
        break;
      case 16: out = events.end_editing(page.doc, host); break;
    }
    check(events, out);
    // Asked in whatever state the step left, frozen or with nodes gone, and still has to give a
    // name.
    if (events.cursor(page.doc, host).empty()) std::abort();
  }
  return 0;
}
