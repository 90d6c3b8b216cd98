/*
 * Turns each message from the application's side into a PlatformNote, a one-line text plus decoded
 * fields, and draws or searches the paint commands found there. PlatformView::read sorts messages
 * by first byte into helper-wire reports, handled by read_report, and zwidget_remote kinds,
 * handled in place. It carries state between calls: base_ and base_id_ hold the last painted list
 * for later deltas, and canvases_ collects canvas runs, which PlatformView::answer reads back as
 * pixels. Messages must therefore be read in the order they were sent. The free functions at the
 * end work on the commands of one note.
 */
#include "platform_end.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "helper/wire.h"
#include "raster/canvas.h"
#include "raster/cli.h"
#include "raster/paint_list_raster.h"
#include "remote/kind.h"
#include "remote/messages.h"
#include "wire/paint_list.h"

namespace demo_peer {

namespace {

using zwidget_remote::Kind;
using zwidget_wire::ByteView;
using zwidget_wire::Bytes;
namespace wire = zwidget_helper::wire;

ByteView view_of(std::string_view s) {
  return ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}


// The tick delay is added only when it is finite and no tick is already wanted, so an infinite
// delay leaves no trace in the text. A state of 800 by 600 at scale 2 that is dirty reads "state
// 800x600 dirty".
std::string state_text(const zwidget_remote::State& s) {
  // snprintf bounds each write to this buffer, which is reused for the second part; that is why
  // the first part is copied into out before the tick text overwrites it.
  char buf[160];
  std::snprintf(buf, sizeof buf, "state %gx%d%s%s%s", s.width, s.height, s.dirty ? " dirty" : "",
                s.frame_requested ? " frame-requested" : "", s.wants_tick ? " wants-tick" : "");
  std::string out = buf;
  if (!s.wants_tick && std::isfinite(s.next_tick_in)) {
    std::snprintf(buf, sizeof buf, " next tick in %g s", s.next_tick_in);
    out += buf;
  }
  return out;
}

std::string damage_text(const zwidget_wire::Damage& d) {
  // An absent damage value is kept apart from an empty list: the first reads "damage unknown", the
  // second "damage 0 rects".
  if (!d) return "damage unknown";
  return "damage " + std::to_string(d->size()) + (d->size() == 1 ? " rect" : " rects");
}

// Makes untrusted-length text fit on one line of plain ASCII. The limit counts input bytes, not
// output characters, so escapes can make the result longer. With the default limit, a 130-byte
// string gives its first 120 bytes, the closing quote and then "... (130 bytes)".
std::string quoted(std::string_view s, size_t shown = 120) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < shown; ++i) {
    const char c = s[i];
    if (c == '"' || c == '\\') out += '\\';
    out += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  out += '"';
  if (s.size() > shown) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

// A helper-wire report.
PlatformNote read_report(ByteView m) {
  PlatformNote n;
  const std::optional<wire::Kind> kind = wire::kind_of(m);
  if (!kind) {
    n.unreadable = "a helper-wire message of no known kind";
    n.line = "helper-wire ?";
    return n;
  }
  switch (*kind) {
    case wire::Kind::content: n.content = true; n.line = "content"; break;
    case wire::Kind::loaded: n.loaded = true; n.line = "loaded"; break;
    case wire::Kind::canvas_refused: n.line = "canvas_refused"; break;
    case wire::Kind::stopped: {
      const auto reason = wire::decode_stopped(m);
      // A stop whose reason cannot be decoded still sets stopped, to "?", so a caller testing that
      // field sees the stop either way.
      n.stopped = reason ? std::string(*reason) : std::string("?");
      // The higher limit lets a long reason through almost whole, where other quoted texts are cut
      // at 120 bytes.
      n.line = "stopped " + quoted(*n.stopped, 4096);
      break;
    }
    case wire::Kind::cursor: {
      const auto c = wire::decode_cursor(m);
      if (!c) { n.unreadable = "a cursor report that did not decode"; break; }
      n.cursor = std::string(c->name);
      n.line = "cursor " + std::to_string(c->sequence) + " " + quoted(c->name);
      break;
    }
    case wire::Kind::clicked: {
      const auto id = wire::decode_clicked(m);
      if (!id) { n.unreadable = "a clicked report that did not decode"; break; }
      n.clicked = true;
      n.clicked_id = *id;
      n.line = "clicked " + std::to_string(*id);
      break;
    }
    case wire::Kind::mirrored: {
      const auto mm = wire::decode_mirrored(m);
      n.line = mm ? "mirrored " + std::string(1, char(mm->letter)) + " " + quoted(mm->payload)
                  : "mirrored ?";
      break;
    }
    default: n.unreadable = "a helper-wire control the application sends"; break;
  }
  if (n.line.empty()) n.line = "helper-wire ?";
  return n;
}

}  // namespace

// Decodes one message and updates the state kept for later ones. Failures return before any other
// field of the note is filled and before base_ or the canvases are touched, so a bad message does
// not disturb what follows.
PlatformNote PlatformView::read(std::string_view message) {
  const ByteView m = view_of(message);
  // The emptiness test must come first, because m[0] does not exist in an empty message.
  if (!m.empty() && m[0] == wire::kMarker) return read_report(m);
  PlatformNote n;
  const std::optional<Kind> kind = zwidget_remote::kind_of(m);
  // Captures n by reference and returns a copy of it, so each case can report a failure in a
  // single return statement.
  auto fail = [&](std::string what) {
    n.unreadable = what;
    n.line = "unreadable (" + what + ")";
    return n;
  };
  if (!kind) return fail("no known kind");
  switch (*kind) {
    case Kind::frame: {
      auto f = zwidget_remote::decode_frame_viewed(m, caps_);
      if (!f.ok()) return fail("a Frame that did not decode");
      n.frame = true;
      n.frame_id = f->frame.id;
      n.state = f->frame.state;
      n.painted = f->frame.has_paint;
      n.line = "Frame id " + std::to_string(f->frame.id);
      // Only a painted frame becomes the new base. One without paint leaves base_ and base_id_
      // alone, so deltas still refer to the last painted list.
      if (f->frame.has_paint) {
        n.commands = std::move(f->frame.commands);
        n.paint_list.assign(f->paint_list.begin(), f->paint_list.end());
        base_ = n.paint_list;
        base_id_ = n.frame_id;
        n.line += ", " + std::to_string(n.commands.size()) + " commands, " +
                  damage_text(f->frame.damage);
      } else {
        n.line += ", no paint";
      }
      n.line += ", " + state_text(*n.state) + " (" + std::to_string(m.size()) + " bytes)";
      return n;
    }
    case Kind::frame_delta: {
      const auto ids = zwidget_remote::delta_ids(m);
      if (!ids) return fail("a FrameDelta that did not decode");
      // A delta makes sense only against the exact list it was built from. After frame 7, a delta
      // with base 7 is accepted and one with base 6 is refused here, before any rebuilding.
      if (ids->base != base_id_) return fail("a FrameDelta against an unknown base");
      auto r = zwidget_remote::rebuild(m, caps_, base_id_, base_);
      if (!r.ok()) return fail("a FrameDelta that did not rebuild");
      n.frame = true;
      n.painted = true;
      n.frame_id = r->frame.id;
      n.state = r->frame.state;
      n.commands = std::move(r->frame.commands);
      n.paint_list = std::move(r->paint_list);
      n.line = "FrameDelta id " + std::to_string(n.frame_id) + " base " +
               std::to_string(ids->base) + ", " + std::to_string(n.commands.size()) +
               " commands, " + damage_text(r->frame.damage) + ", " + state_text(*n.state) +
               " (" + std::to_string(m.size()) + " bytes)";
      // The rebuilt list becomes the next base, so deltas chain: frame 7, then delta 8 on base 7,
      // then delta 9 on base 8.
      base_ = n.paint_list;
      base_id_ = n.frame_id;
      return n;
    }
    case Kind::state: {
      auto s = zwidget_remote::State::decode(m, caps_);
      if (!s.ok()) return fail("a State that did not decode");
      n.state = *s;
      n.line = "State, " + state_text(*s);
      return n;
    }
    case Kind::messages: {
      auto s = zwidget_remote::Messages::decode(m, caps_);
      if (!s.ok()) return fail("a Messages that did not decode");
      n.line = "Messages";
      for (const std::string& t : s->texts) n.line += " " + quoted(t);
      return n;
    }
    case Kind::pointer: {
      auto s = zwidget_remote::Pointer::decode(m, caps_);
      if (!s.ok()) return fail("a Pointer that did not decode");
      n.line = "Pointer " + quoted(s->cursor) + (s->claim ? " with a claim" : "");
      return n;
    }
    case Kind::selection: {
      auto s = zwidget_remote::Selection::decode(m, caps_);
      if (!s.ok()) return fail("a Selection that did not decode");
      n.line = "Selection " + quoted(s->text);
      return n;
    }
    case Kind::claim_answer: {
      auto s = zwidget_remote::ClaimAnswer::decode(m, caps_);
      if (!s.ok()) return fail("a ClaimAnswer that did not decode");
      n.line = "ClaimAnswer " + std::to_string(s->id);
      return n;
    }
    case Kind::font_release: {
      auto s = zwidget_remote::FontRelease::decode(m, caps_);
      if (!s.ok()) return fail("a FontRelease that did not decode");
      n.line = "FontRelease " + std::to_string(s->font);
      return n;
    }
    case Kind::canvas_run: {
      auto s = zwidget_remote::CanvasRun::decode(m, caps_);
      if (!s.ok()) return fail("a CanvasRun that did not decode");
      n.line = "CanvasRun " + std::to_string(s->canvas) + ", " + std::to_string(s->ops.size()) + " ops";
      // A box font's em is the width of one code point.
      canvases_.run(*s, [this](uint32_t font) { return fonts_.box_width(font, "M"); });
      return n;
    }
    case Kind::canvas_release: {
      auto s = zwidget_remote::CanvasRelease::decode(m, caps_);
      if (!s.ok()) return fail("a CanvasRelease that did not decode");
      n.line = "CanvasRelease " + std::to_string(s->canvas);
      canvases_.release(s->canvas);
      return n;
    }
    default: return fail("a kind that is no renderer output");
  }
}

// Returns the encoded reply, or nullopt when a pixels request cannot be decoded or its answer
// cannot be encoded. Pixels come from canvases_, so they reflect the canvas runs and releases read
// so far.
std::optional<std::string> PlatformView::answer(std::string_view request,
                                               zwidget_ends::testing::FakePlatform& fonts) const {
  const ByteView m = view_of(request);
  // An unrecognised request yields an empty optional, which also compares unequal, so it goes to
  // answer_request along with the other kinds.
  if (zwidget_remote::kind_of(m) != Kind::pixels_request) {
    return zwidget_ends::testing::answer_request(request, fonts);
  }
  auto r = zwidget_remote::PixelsRequest::decode(m, caps_);
  if (!r.ok()) return std::nullopt;
  zwidget_remote::PixelsAnswer a;
  a.pixels = canvases_.pixels(r->canvas, r->x, r->y, r->width, r->height);
  Bytes out;
  if (!a.encode(caps_, out)) return std::nullopt;
  return std::string(out.begin(), out.end());
}

std::vector<std::string> texts_of(const std::vector<zwidget_wire::PaintCommand>& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands) {
    if (c.kind == zwidget_wire::PaintKind::text) out.push_back(c.text);
  }
  return out;
}

// Takes the first fill in list order whose colour matches exactly, or nullopt if there is none. A
// rect at 10,20 sized 40 by 10 gives 30,25.
std::optional<std::pair<float, float>> centre_of_fill(
    const std::vector<zwidget_wire::PaintCommand>& commands, zwidget_wire::Rgba color) {
  for (const auto& c : commands) {
    if (c.kind == zwidget_wire::PaintKind::fill_rect && c.color == color) {
      return std::pair<float, float>(c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2);
    }
  }
  return std::nullopt;
}

std::optional<zwidget_wire::Rgba> largest_fill(const std::vector<zwidget_wire::PaintCommand>& commands) {
  std::optional<zwidget_wire::Rgba> best;
  float area = 0;
  for (const auto& c : commands) {
    if (c.kind != zwidget_wire::PaintKind::fill_rect) continue;
    const float a = c.rect.width * c.rect.height;
    // The strict comparison starting from zero skips fills of no area and keeps the earlier of two
    // equal ones: 100 by 50 followed by 50 by 100 returns the first colour. With no fill that has
    // area, the result stays nullopt.
    if (a > area) {
      area = a;
      best = c.color;
    }
  }
  return best;
}

bool write_png(const std::vector<zwidget_wire::PaintCommand>& commands, double width, double height,
               float scale, const std::string& path, const zw_raster::CanvasPictures& canvases) {
  // Rounds up so a partly covered last pixel is kept: 33 at scale 1.5 is 49.5 and becomes 50. The
  // floor of 1 keeps a zero-sized picture from asking for an empty canvas.
  const int w = std::max(1, int(std::ceil(width * scale)));
  const int h = std::max(1, int(std::ceil(height * scale)));
  zw_raster::Canvas canvas(w, h, scale);
  zw_raster::draw_paint_list(commands, canvas, canvases);
  return zw_raster::write_png_file("demo-peer", path, canvas);
}

}  // namespace demo_peer
