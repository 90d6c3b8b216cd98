// The image answers of the hosted container: registering sources, their sizes, and the
// engine-facing size query.
#include <algorithm>
#include <cmath>

#include "document/hosted_container.h"

namespace zwidget_document {
namespace {

bool is_raster_type(std::string_view m) {
  return m == "image/png" || m == "image/jpg" || m == "image/gif" || m == "image/jpeg" ||
         m == "image/webp";
}

std::string refused(std::string_view src) {
  return "image refused: " + std::string(src.substr(0, kRefusedSourceShown));
}

}  // namespace

void HostedContainer::load_image(std::string_view source, std::optional<std::string_view>, bool) {
  // 1-2. A source with an entry is never registered, counted or refused twice.
  const std::string_view src = c_str(source);
  auto table = images.write();
  if (table->entries.find(src) != table->entries.end()) return;
  // 3. Canvas sources, outside the limits: accepted while the canvas lives at that size.
  if (src.size() >= kCanvasPrefix.size() && src.substr(0, kCanvasPrefix.size()) == kCanvasPrefix) {
    auto live = live_canvases.read();
    const std::optional<LiveCanvas> c = scan_canvas_source(src.substr(kCanvasPrefix.size()));
    if (c && std::find(live->begin(), live->end(), *c) != live->end()) {
      // Entries of canvases that are gone or resized go first.
      for (auto it = table->entries.begin(); it != table->entries.end();) {
        const ImageEntry& e = it->second;
        const LiveCanvas now{e.canvas, saturating_i32(e.width), saturating_i32(e.height)};
        if (e.canvas != 0 && std::find(live->begin(), live->end(), now) == live->end())
          it = table->entries.erase(it);
        else
          ++it;
      }
      ImageEntry e;
      e.canvas = c->id;
      e.width = float(c->width);
      e.height = float(c->height);
      table->entries.emplace(std::string(src), e);
    } else {
      report(refused(src));
    }
    return;
  }
  // 4. The limits, reported once for the container's life.
  if (table->count >= kMaxImageSources || table->bytes + src.size() > kMaxImageSourceBytes) {
    if (!table->limit_reported) {
      table->limit_reported = true;
      report("image limit: " + std::to_string(table->count) + " sources, " +
             std::to_string(table->bytes) + " bytes");
    }
    return;
  }
  // 5. By media type.
  const std::string mime = data_mime(src);
  ImageEntry e;
  if (is_raster_type(mime)) {
    const uint32_t id = ++table->next_image;
    float w = 0, h = 0;
    bool answered = false;
    {
      auto p = platform.read();
      if (*p) answered = (*p)->image(id, src, w, h);
    }
    if (answered && std::isfinite(w) && std::isfinite(h)) {
      e.platform_image = id;
      e.width = w;
      e.height = h;
    }
  } else if (mime == "image/svg+xml") {
    e.width = e.height = kPlaceholderSide;
    e.failed = true;
  } else {
    report(refused(src));
  }
  // 6. Record the entry and its bytes.
  ++table->count;
  table->bytes += src.size();
  table->entries.emplace(std::string(src), e);
}

std::pair<float, float> HostedContainer::get_image_size(std::string_view src) {
  auto table = images.read();
  auto it = table->entries.find(c_str(src));
  if (it == table->entries.end()) return {0, 0};
  return {it->second.width, it->second.height};
}

std::optional<ImageSize> HostedContainer::image_size(std::string_view src) {
  load_image(src, std::nullopt, false);
  auto table = images.read();
  auto it = table->entries.find(c_str(src));
  if (it == table->entries.end()) return std::nullopt;
  const ImageEntry& e = it->second;
  if (e.platform_image == 0 && !e.failed) return std::nullopt;
  return ImageSize{e.platform_image, e.width, e.height};
}

}  // namespace zwidget_document
