// Image elements (img, canvas and generated images): their attributes and the one load request
// per source that the style computation makes.
#include "vellum/document/document.h"

namespace vellum {

void Document::el_image_parse_attributes(Env env, ElementId id) {
  if (!el(id).is_tag()) return;
  // 1. A new source clears the request, so the next computation asks for it.
  ImageData data;
  data.source = std::string(get_attr(id, "src").value_or(""));
  el(id).parts->kind_data = std::move(data);
  // 2. width and height as px or percentage declarations; zero is kept.
  queue_dimension_attr(env, id, "width", "width", false);
  queue_dimension_attr(env, id, "height", "height", false);
}

void Document::request_image(Env env, ElementId id) {
  TagParts& parts = *el(id).parts;
  auto* image = std::get_if<ImageData>(&parts.kind_data);
  if (image == nullptr || image->source.empty() || (image->flags & kImageLoadRequested)) return;
  image->flags |= kImageLoadRequested;
  // Redrawn when ready only when the size does not hang on the image.
  const bool redraw = !parts.css.width.is_predefined() && !parts.css.height.is_predefined();
  env.container.load_image(cut_at_nul(image->source), std::nullopt, redraw);
}

}  // namespace vellum
