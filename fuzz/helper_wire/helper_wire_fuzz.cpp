// Decodes arbitrary bytes as every helper-wire message: a message that decodes must encode again
// to the same bytes, and its kind must agree with the decoder. The bytes are also encoded as
// each kind's body and decoded back.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "helper/wire.h"

using namespace zwidget_helper::wire;

namespace {

void check(bool ok) {
  if (!ok) abort();
}

void decode_all(ByteView m) {
  auto kind = kind_of(m);
  check(!kind || (m.size() >= 2 && m[0] == kMarker));
  if (auto v = decode_open(m)) check(encode_open(*v) == zw::Bytes(m.begin(), m.end()));
  if (auto p = decode_press(m)) {
    zw::Bytes again = p->kind == Kind::menu_deliver  ? encode_menu_deliver(p->id)
                      : p->kind == Kind::finger_hold ? encode_finger_hold(p->id)
                                                     : encode_finger_release(p->id);
    check(again == zw::Bytes(m.begin(), m.end()));
  }
  if (auto id = decode_clicked(m)) check(encode_clicked(*id) == zw::Bytes(m.begin(), m.end()));
  if (auto t = decode_stopped(m)) check(encode_stopped(*t) == zw::Bytes(m.begin(), m.end()));
  if (auto c = decode_cursor(m)) check(encode_cursor(c->sequence, c->name) == zw::Bytes(m.begin(), m.end()));
  if (auto r = decode_mirrored(m)) {
    auto again = encode_mirrored(r->letter, r->payload);
    check(again && *again == zw::Bytes(m.begin(), m.end()));
  }
  for (Kind k : {Kind::mirror, Kind::mirror_work, Kind::canvas_refill, Kind::content, Kind::loaded,
                 Kind::canvas_refused}) {
    if (is_exactly(m, k)) check(kind == k && m.size() == 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteView m(data, size);
  decode_all(m);
  // The input as bodies of every kind.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  uint64_t number = 0;
  std::memcpy(&number, data, std::min<size_t>(size, 8));
  double value;
  std::memcpy(&value, &number, sizeof value);
  auto open = encode_open(value);
  check(decode_open(open).has_value() == std::isfinite(value));
  check(decode_clicked(encode_clicked(number)) == number);
  check(decode_press(encode_finger_hold(number))->id == number);
  auto stopped = encode_stopped(text);
  check(decode_stopped(stopped) == text.substr(0, kMaxStoppedText));
  auto cursor_message = encode_cursor(number, text);  // the decoded name points into it
  auto cursor = decode_cursor(cursor_message);
  check(cursor && cursor->sequence == number && cursor->name == text.substr(0, kMaxCursorName));
  if (size > 0) {
    auto mirrored = encode_mirrored(data[0], text.substr(1));
    if (mirrored) {
      auto back = decode_mirrored(*mirrored);
      check(back && back->letter == data[0] && back->payload == text.substr(1));
    }
  }
  return 0;
}
