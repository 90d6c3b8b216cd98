/*
 * Runs paint passes and answers the engine's small questions about units, colours, media and
 * declarations. A pass clears what the last one left, refills the per-document filter colours and
 * kept opacities, lets the engine draw back into this container, then moves the recorded commands
 * out. The command storage goes round: a spent list returns through recycle and can serve a later
 * pass. No borrow of the paint state may be open while the engine draws, because each recorded
 * command borrows it again.
 */
#include "document/hosted_container.h"

#include <algorithm>
#include <cmath>

#include "vellum/document/document.h"
#include "vellum/style/font_description.h"

namespace zwidget_document {

HostedContainer::HostedContainer(std::shared_ptr<PlatformRequests> requests) {
  *platform.write() = std::move(requests);
}

void HostedContainer::report(std::string text) { diagnostics.write()->push_back(std::move(text)); }

// ---- Paint pass ----

std::vector<PaintCommand> HostedContainer::paint_document(vellum::Document* document,
                                                          vellum::StyleCx& cx) {
  // 1. A clean paint state, recording into the recycled list.
  clear_paint_state();
  {
    // This borrow ends with the block, before drawing starts. Both lists are empty here, so the
    // swap exchanges storage alone, and only when the spare is the larger.
    auto ps = paint.write();
    if (ps->commands.capacity() < spare_.capacity()) std::swap(ps->commands, spare_);
  }
  // 2-3. The engine draws the document into this container.
  if (document) {
    if (&cx.container != this) ::zw::fatal("a paint pass with another container's context");
    // Must come before drawing, so that currentColor in a drop shadow and the kept opacities match
    // the document as it is now.
    prepare_paint(*document);
    vellum::paint::Paint painter(*document, cx, engine_paint_);
    const Position clip{0, 0, float(viewport_width), float(viewport_height)};
    painter.draw(0, clip, false, 0, 0);
  }
  // 4. The commands leave; the container keeps an empty list.
  if (paint.taken()) ::zw::fatal("the paint state is taken at the end of a paint pass");
  // The swap leaves the container a list without capacity; the grown storage comes back only
  // through recycle.
  std::vector<PaintCommand> out;
  std::swap(out, paint.write()->commands);
  return out;
}

void HostedContainer::paint_element(vellum::Document& document, vellum::StyleCx& cx,
                                    vellum::ElementId element, vellum::layout::RenderItemId item,
                                    float dx, float dy) {
  if (&cx.container != this) ::zw::fatal("a paint pass with another container's context");
  vellum::paint::Paint painter(document, cx, engine_paint_);
  painter.draw_element(element, 0, std::nullopt, item, dx, dy);
  if (!painter.lx.is_visible(item)) return;
  // The z-indexes of the positioned boxes that belong to this stacking context.
  std::vector<int32_t>& zs = engine_paint_.z_scratch;
  // The scratch vector is shared, so this call owns only the values from base on. With 3 values
  // already held, base is 3, and the final resize drops what was collected here and keeps those 3.
  // An index also stays valid if the vector reallocates.
  const size_t base = zs.size();
  painter.collect_group_z_indexes(item, zs);
  painter.draw_in_z_order(item, 0, std::nullopt, dx, dy, base);
  zs.resize(base);
}

std::vector<PaintCommand> HostedContainer::take_commands() {
  if (paint.taken()) ::zw::fatal("the paint state is taken when its commands are handed over");
  std::vector<PaintCommand> out;
  std::swap(out, paint.write()->commands);
  return out;
}

// With a spare of capacity 500, a spent list of 1,000 replaces it, while one of 200 is only
// emptied and stays with the caller.
void HostedContainer::recycle(std::vector<PaintCommand>&& spent) {
  spent.clear();
  if (spent.capacity() > spare_.capacity()) spare_ = std::move(spent);
}

// The painted groups are left alone, so they outlive a pass; clear_cache is what empties them.
void HostedContainer::clear_paint_state() {
  auto ps = paint.write();
  ps->commands.clear();
  ps->clips.clear();
  ps->saved_clips.clear();
  ps->transforms.clear();
}

void HostedContainer::clear_cache() {
  auto ps = paint.write();
  ps->groups.clear();
  ps->cached_commands = 0;
}

void HostedContainer::prepare_paint(const vellum::Document& document) {
  auto colors = filter_colors.write();
  auto kept = kept_opacity.write();
  // Element ids are plain indexes, so entries left from an earlier document would attach to
  // unrelated elements.
  colors->clear();
  kept->clear();
  for (vellum::ElementId e = 0; e < document.size(); ++e) {
    const vellum::ElementData& d = document.el(e);
    if (!d.parts) continue;
    const vellum::CssProperties& css = d.parts->css;
    const bool filtered = !css.filters->empty() || !css.backdrop_filters->empty();
    if (filtered) (*colors)[e] = FilterColor{css.color, uint8_t(css.color.is_current_color)};
    // The attribute counts by its presence, whatever its value.
    if (heavy && d.kind == vellum::ElementKind::button && document.get_attr(e, "disabled"))
      kept->insert(e);
  }
}

// Borrows the paint state for this one push, so a caller must not hold it.
void HostedContainer::push_command(PaintCommand command) {
  paint.write()->commands.push_back(std::move(command));
}

// ---- Policy and media (the small answers) ----

std::string HostedContainer::resolve_color(std::string_view) { return {}; }
// 12 points give 12 × 96 / 72 = 16 pixels.
float HostedContainer::pt_to_px(float points) { return points * 96.0f / 72.0f; }
float HostedContainer::get_default_font_size() { return kDefaultFontSize; }
std::string HostedContainer::import_css(std::string_view, std::string&) { return {}; }
std::string HostedContainer::image_fit_hint(std::string_view) { return {}; }
std::string HostedContainer::get_default_font_name() { return std::string(kDefaultFontName); }
std::pair<std::string, std::string> HostedContainer::get_language() { return {"en", ""}; }
void HostedContainer::set_unfiltered_styles(bool on) { unfiltered_styles = on; }
// The flag read here also decides accept_declaration, so both answers change together.
uint8_t HostedContainer::declaration_policy() { return unfiltered_styles ? 2 : 1; }
bool HostedContainer::defers_text_width() { return true; }

MediaFeatures HostedContainer::get_media_features() {
  MediaFeatures m;
  m.ty = 3;  // screen
  m.width = m.device_width = float(viewport_width);
  m.height = m.device_height = float(viewport_height);
  m.color = 8;
  m.color_index = 256;
  m.monochrome = 0;
  // In dots per inch: a ratio of 2 gives 192.
  m.resolution = float(device_pixel_ratio * 96);
  return m;
}

Position HostedContainer::get_viewport() {
  return {0, 0, float(viewport_width), float(viewport_height)};
}

bool HostedContainer::accept_declaration(std::string_view property,
                                         const vellum::CssTokens& value) {
  // Refused only while filtering, for exactly one token naming a layout mode that widgets may
  // not use: display list-item or inline-text, position sticky.
  if (unfiltered_styles || value.size() != 1) return true;
  const std::string_view text = value[0].str.view();
  if (property == "display") return text != "list-item" && text != "inline-text";
  if (property == "position") return text != "sticky";
  return true;
}

// The text is cut at its first NUL byte.
void HostedContainer::set_cursor(std::string_view text) { *cursor.write() = c_str(text); }

}  // namespace zwidget_document
