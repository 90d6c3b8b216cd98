// Random form controls with random attribute values → create_updatable → layout → paint, then
// many attribute changes, each parsed again, restyled, laid out and painted. Nothing may crash,
// every number that reaches the container is finite, and the element list stays bounded: a
// control never holds more than two generated tags and one text leaf, live or kept for reuse.
//
// Input: a first byte for the width, then controls of four bytes each (kind, attribute, value
// length, repeat), the value bytes following each; after the first NUL byte, the changes:
// (control, attribute, value length) with the value bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vellum/document/document.h"
#include "vellum/layout/el_form_draw.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/testing/paint_log_host.h"
#include "vellum/style/declaration_cache.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr size_t kMaxChanges = 64;

constexpr std::string_view kTags[] = {"input", "input", "input", "select", "textarea",
                                      "button", "meter", "progress", "fieldset"};
constexpr std::string_view kAttributes[] = {
    "type", "value", "size", "min", "max", "checked", "disabled", "placeholder",
    "low", "high", "optimum", "style", "type", "value", "type", "selected"};
constexpr std::string_view kTypes[] = {
    "text", "password", "number", "date", "search", "checkbox", "radio", "range", "color",
    "submit", "reset", "button", "file", "hidden", "image", "CheckBox", "", "email"};

// The native look everywhere, through the marker values.
constexpr std::string_view kMaster =
    "input, select, textarea, button, meter, progress { appearance: auto; display: inline-block;"
    " border: 1px solid rgba(1, 2, 3, 0.004); background-color: rgba(3, 2, 1, 0.004);"
    " color: rgba(2, 3, 1, 0.004); font-size: 13.333px;"
    " padding: 1.01px 2.02px 1.01px 2.01px }\n"
    "button { padding: 0.01px 6.01px 1.01px 6.01px } select { border-radius: 5px }\n"
    "legend { display: block } div { display: block }\n"
    "vl-placeholder { color: #a9a9a9 }\n";

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool done() const { return at_ >= s_.size(); }
  uint8_t byte() { return done() ? 0 : static_cast<uint8_t>(s_[at_++]); }
  std::string_view text(size_t n) {
    n = std::min(n, s_.size() - std::min(at_, s_.size()));
    std::string_view t = s_.substr(at_, n);
    at_ += n;
    return t;
  }

 private:
  std::string_view s_;
  size_t at_ = 0;
};

// An attribute value: a type name for "type" when the byte says so, else the raw bytes.
std::string value_for(std::string_view name, uint8_t pick, std::string_view raw) {
  if (name == "type" && pick < 200) return std::string(kTypes[pick % std::size(kTypes)]);
  return std::string(raw);
}

std::string escaped(std::string_view v) {
  std::string out;
  for (char c : v) {
    if (c == '"') out += "&quot;";
    else if (c == '&') out += "&amp;";
    else if (c != '\0') out.push_back(c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t nul = all.find('\0');
  Reader controls(all.substr(0, nul));
  Reader changes(nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1));
  const float width = 40 + float(controls.byte()) * 4;

  // The markup: each control with one attribute from the input, some with option children.
  std::string markup = "<div>";
  size_t count = 0;
  while (!controls.done()) {
    const uint8_t kind = controls.byte(), attr = controls.byte(), len = controls.byte();
    const uint8_t pick = controls.byte();
    const std::string_view tag = kTags[kind % std::size(kTags)];
    const std::string_view name = kAttributes[attr % std::size(kAttributes)];
    const std::string value = value_for(name, pick, controls.text(len % 24));
    markup += "<" + std::string(tag) + " " + std::string(name) + "=\"" + escaped(value) + "\">";
    if (tag == "select") markup += "<option>a<optgroup><option selected>b</optgroup>";
    if (tag == "fieldset") markup += "<legend>L</legend>x";
    if (tag == "textarea" && (pick & 1)) markup += "text";
    if (tag != "input") markup += "</" + std::string(tag) + ">";
    ++count;
  }
  markup += "</div>";

  static vellum::Names names;
  vellum::layout::install_layout_hooks();
  vellum::layout::install_form_controls();
  vellum::testing::PaintLogHost host;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document d = vellum::Document::create_updatable(markup, kMaster, cx);
  vellum::paint::PaintState state;
  const auto frame = [&] {
    vellum::layout::Layout(d, cx).layout_document(width);
    host.clear();
    vellum::paint::Paint(d, cx, state).draw(0, std::nullopt, false, 0, 0);
    host.finish_or_die();
  };
  frame();

  // The controls in document order.
  std::vector<vellum::ElementId> ids;
  for (vellum::ElementId e = 0; e < d.size(); ++e) {
    const vellum::ElementKind k = d.el(e).kind;
    if (k >= vellum::ElementKind::input && k <= vellum::ElementKind::meter) ids.push_back(e);
  }
  if (ids.empty() || !d.root) return 0;
  const size_t bound = d.size() + 3 * ids.size();
  vellum::Env env{names, host};
  for (size_t n = 0; n < kMaxChanges && !changes.done(); ++n) {
    const vellum::ElementId e = ids[changes.byte() % ids.size()];
    const std::string_view name = kAttributes[changes.byte() % std::size(kAttributes)];
    const uint8_t len = changes.byte();
    const std::string value = value_for(name, len, changes.text(len % 24));
    d.set_attr(names, e, name, value);
    // Each change is parsed a few times over, as a script setting a value in a loop would.
    for (int again = 0; again < 3; ++again) d.parse_attributes(env, e);
    d.apply_pending_sheets(cx, vellum::SheetOrigin::master);
    d.compute_styles(cx, *d.root, true);
    vellum::layout::Layout(d, cx).recreate_render_tree_after_patch();
    frame();
    ZW_ASSERT(d.size() <= bound, "form controls reuse their generated parts");
  }
  return 0;
}
