// Image load events: every img element that script created or pointed at a new source gets
// "load" with its natural size or "error", once the document container knows the image.

#include "events/events.h"

namespace zwidget_events {

namespace {

// The value of the node's last "src" attribute; empty when there is none.
std::string_view source_of(const zwidget_shadow::Node& node) {
  std::string_view src;
  for (const auto& [name, value] : node.attrs)
    if (name == "src") src = value;
  return src;
}

bool sized(float width, float height) { return width > 0 || height > 0; }

}  // namespace

void Events::fire_image_event(bool suppressed, std::string_view type, int64_t node,
                              Messages& out, float width, float height) {
  if (suppressed) return;
  Json event = Json::object(4);
  event.set("type", type);
  event.set("targetId", node);
  if (type == "load") {
    event.set("naturalWidth", width);
    event.set("naturalHeight", height);
  }
  emit(false, std::move(event), out, true);
}

void Events::load_images(ShadowDoc& doc, EventsHost& host, Messages& out) {
  // 1. The whole list is taken, whether or not events can leave.
  std::vector<int64_t> images = std::move(doc.new_images);
  doc.new_images.clear();
  for (int64_t id : images) {
    // 2. A live img with a source.
    const std::optional<uint32_t> slot = doc.node(id);
    if (!slot) continue;
    const zwidget_shadow::Node& node = doc.get(*slot);
    if (!node.is_element() || node.tag != "img") continue;
    const std::string_view src = source_of(node);
    if (src.empty()) continue;
    // 3. The container's answer, and what the lookup queued for the violations.
    const std::optional<zwidget_document::ImageSize> size = host.image_size(src);
    take_pending_violations(doc, host);
    if (!size) {
      // 4. No image for the source.
      fire_image_event(doc.frozen, "error", id, out, 0, 0);
    } else if (sized(size->width, size->height)) {
      // 5. Known and sized.
      fire_image_event(doc.frozen, "load", id, out, size->width, size->height);
    } else {
      // 6. Known but not sized yet: wait for it, once.
      if (waiting_.emplace(size->platform_image, id).second)
        image_waits[size->platform_image].push_back(id);
    }
  }
}

Messages Events::image_ready(ShadowDoc& doc, EventsHost& host, uint32_t image_id, float width,
                             float height) {
  Messages out;
  // 1. The waiting nodes get their events.
  if (auto it = image_waits.find(image_id); it != image_waits.end()) {
    const std::vector<int64_t> waiting = std::move(it->second);
    image_waits.erase(it);
    for (int64_t id : waiting) {
      waiting_.erase({image_id, id});
      if (sized(width, height)) {
        fire_image_event(doc.frozen, "load", id, out, width, height);
      } else {
        fire_image_event(doc.frozen, "error", id, out, 0, 0);
      }
    }
  }
  // 2. The container learns the size; a layout change renders at once.
  if (host.set_image_size(image_id, width, height)) {
    force_render(doc, host, false);
    host.report_size(out);
  }
  // 3. The events and any size report.
  return out;
}

}  // namespace zwidget_events
