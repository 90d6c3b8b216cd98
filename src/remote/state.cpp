/*
 * Writes and reads `State` as a fixed 25-byte message, two header bytes and then a block whose
 * field order `write_block` and `read_block` must share.
 */
#include "remote/state.h"

#include <cstring>

#include "remote/codec_io.h"

namespace zwidget_remote {

void State::write_block(zw::ByteWriter& w) const {
  w.f64(width);
  w.i32(height);
  w.boolean(dirty);
  w.boolean(wants_tick);
  w.f64(next_tick_in);
  w.boolean(frame_requested);
}

bool State::read_block(zw::ByteReader& r, State& s) {
  return r.f64(s.width) && r.i32(s.height) && detail::read_bool(r, s.dirty) &&
         detail::read_bool(r, s.wants_tick) && r.f64(s.next_tick_in) &&
         detail::read_bool(r, s.frame_requested);
}

bool State::encode(const WireCaps& caps, Bytes& out) const {
  detail::Out m(out, Kind::state);
  write_block(m.w());
  return m.finish(caps);
}

zw::Result<State, WireError> State::decode(ByteView bytes, const WireCaps& caps) {
  zw::ByteReader r(bytes.data(), 0);
  State s;
  // The header is checked before the fields are read, and a byte left over afterwards makes the
  // message invalid.
  if (!detail::open(bytes, Kind::state, caps, r) || !read_block(r, s) || !r.empty())
    return zw::Err(WireError::invalid);
  return s;
}

// Compares doubles by their bits, so a NaN equals an identical NaN and 0.0 differs from -0.0.
bool operator==(const State& a, const State& b) {
  auto bits = [](double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
  };
  return bits(a.width) == bits(b.width) && a.height == b.height && a.dirty == b.dirty &&
         a.wants_tick == b.wants_tick && bits(a.next_tick_in) == bits(b.next_tick_in) &&
         a.frame_requested == b.frame_requested;
}

}  // namespace zwidget_remote
