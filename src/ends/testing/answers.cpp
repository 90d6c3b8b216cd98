/*
 * Plays the application's side of a platform request: finds the kind, decodes the message, works
 * out the result and encodes the reply. Fonts and widths come from the `FakePlatform`, whose
 * handles carry over between calls, so a width request needs the same object that gave the font. A
 * decode or encode failure gives no answer.
 */
#include "ends/testing/answers.h"

#include "image_size/image_size.h"
#include "remote/kind.h"
#include "remote/messages.h"

namespace zwidget_ends::testing {

using zwidget_remote::Kind;
using zwidget_wire::ByteView;
using zwidget_wire::Bytes;

std::optional<std::string> answer_request(std::string_view request,
                                          zwidget_ends::testing::FakePlatform& fonts) {
  const ByteView m(reinterpret_cast<const uint8_t*>(request.data()), request.size());
  const zwidget_wire::WireCaps caps;
  Bytes out;
  // A message without a readable kind is treated as a frame, which has no case here and so ends in
  // the default.
  switch (zwidget_remote::kind_of(m).value_or(Kind::frame)) {
    case Kind::font_request: {
      auto r = zwidget_remote::FontRequest::decode(m, caps);
      if (!r.ok()) return std::nullopt;
      zwidget_remote::FontAnswer a;
      // The two calls take `metrics` and `size` in opposite order.
      a.font = r->canvas ? fonts.canvas_font(r->family, r->weight, r->italic, a.metrics, r->size)
                         : fonts.font(r->family, r->weight, r->italic, r->features, r->size, a.metrics);
      if (!a.encode(caps, out)) return std::nullopt;
      break;
    }
    case Kind::width_request: {
      auto r = zwidget_remote::WidthRequest::decode(m, caps);
      if (!r.ok()) return std::nullopt;
      zwidget_remote::WidthAnswer a;
      a.width = fonts.width(r->font, r->text);
      if (!a.encode(caps, out)) return std::nullopt;
      break;
    }
    case Kind::widths_request: {
      auto r = zwidget_remote::WidthsRequest::decode(m, caps);
      if (!r.ok()) return std::nullopt;
      zwidget_remote::WidthsAnswer a;
      a.widths = fonts.widths(r->entries);
      if (!a.encode(caps, out)) return std::nullopt;
      break;
    }
    case Kind::image_request: {
      auto r = zwidget_remote::ImageRequest::decode(m, caps);
      if (!r.ok()) return std::nullopt;
      zwidget_remote::ImageAnswer a;
      // A source whose size cannot be read still gets an answer, with `ok` left at its default.
      // The platform's `image_sizes` are not consulted.
      if (const auto size = zwidget_image_size::data_url_image_size(r->source)) {
        a.ok = true;
        a.width = float(size->width);
        a.height = float(size->height);
      }
      if (!a.encode(caps, out)) return std::nullopt;
      break;
    }
    case Kind::pixels_request: {
      auto r = zwidget_remote::PixelsRequest::decode(m, caps);
      if (!r.ok()) return std::nullopt;
      zwidget_remote::PixelsAnswer a;
      // Four zero bytes per pixel, so a 2 × 2 rectangle gives 16. The casts come before the
      // product so that it is computed in `size_t`.
      a.pixels = Bytes(size_t(r->width) * size_t(r->height) * 4, 0);
      if (!a.encode(caps, out)) return std::nullopt;
      break;
    }
    default: return std::nullopt;
  }
  return std::string(out.begin(), out.end());
}

}  // namespace zwidget_ends::testing
