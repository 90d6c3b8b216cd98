/*
 * Tests the exported serve and free functions and the gate behind them. The session tests build
 * the C tables over an in-memory stream and go through serve_text, which calls zw_helper_serve,
 * copies the end text and frees the original. The gate test runs no session: it blocks a read
 * inside a table function, closes the gate from another thread, and checks first what has to wait
 * and then what is refused.
 */
#include "helper_ffi/helper_ffi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "helper_ffi/gate.h"
#include "stream/frame.h"
#include "stream/memory_stream.h"

namespace zwidget_helper_ffi {
namespace {

// The tables hold plain function pointers, so the stream object travels as the context. It must
// point to a live MemoryStream, because these three functions cast it without a check.
size_t mem_read(void* c, uint8_t* b, size_t n) { return static_cast<zwidget_stream::MemoryStream*>(c)->read(b, n); }
bool mem_write(void* c, const uint8_t* b, size_t n) { return static_cast<zwidget_stream::MemoryStream*>(c)->write(b, n); }
void mem_shutdown(void* c) { static_cast<zwidget_stream::MemoryStream*>(c)->shutdown(); }
double zero_seconds(void*) { return 0; }
int64_t zero_micros(void*) { return 0; }
int32_t zero_offset(void*, int64_t) { return 0; }
void no_random(void*, uint8_t*, size_t) {}

HelperStream full_stream(void* context = nullptr) { return {context, mem_read, mem_write, mem_shutdown}; }
HelperPlatform full_platform() {
  return {nullptr, zero_seconds, zero_seconds, zero_micros, zero_offset, no_random};
}
// Reports success in the null form: call_lockdown turns null with length 0 into the empty text.
const uint8_t* locked(void*, size_t* length) {
  *length = 0;
  return nullptr;
}

std::string serve_text(const HelperStream* s, const HelperPlatform* p, const HelperLockdown* l,
                       const uint8_t* build = nullptr, size_t build_length = 0) {
  // Starts at a value serve must overwrite: if it returned null without setting the length, the
  // check for 0 below would see 99.
  size_t length = 99;
  const uint8_t* text = zw_helper_serve(s, p, build, build_length, l, false, &length);
  std::string out = text ? std::string(reinterpret_cast<const char*>(text), length) : "";
  if (!text) {
    EXPECT_EQ(length, 0u);
  }
  // Freed only after the copy into out. A null text may be passed too, since the free function
  // then does nothing.
  zw_helper_free(text, length);
  return out;
}

TEST(HelperServe, ANullLengthPlaceReturnsNullAndLooksAtNothing) {
  // Pointers that would fault if read.
  auto* bad_stream = reinterpret_cast<const HelperStream*>(uintptr_t{8});
  auto* bad_platform = reinterpret_cast<const HelperPlatform*>(uintptr_t{8});
  // Address 8 is not null, so a null check on the tables would let it through. The call can return
  // only because the length place is tested before check_tables reads any entry.
  EXPECT_EQ(zw_helper_serve(bad_stream, bad_platform, nullptr, 0, nullptr, false, nullptr), nullptr);
}

TEST(HelperServe, ChecksEveryTableEntryInOrder) {
  // One broken set of tables and the message it must give. remove edits the case's own tables, the
  // two null flags pass a null pointer in place of a table, and lockdown says whether the lockdown
  // table is passed at all.
  struct Case {
    void (*remove)(HelperStream&, HelperPlatform&, HelperLockdown&);
    bool null_stream, null_platform, lockdown;
    std::string text;
  };
  // Three rows break two things at once to pin the order: a null stream wins over a null platform,
  // a missing read over a missing shutdown, and a missing random over a missing lockdown callback.
  const Case cases[] = {
      {[](auto&, auto&, auto&) {}, true, true, false, "zw_helper_serve: no stream"},
      {[](auto&, auto&, auto&) {}, false, true, false, "zw_helper_serve: no platform"},
      {[](HelperStream& s, auto&, auto&) { s.read = nullptr; s.shutdown = nullptr; }, false, false,
       false, "zw_helper_serve: the stream has no read"},
      {[](HelperStream& s, auto&, auto&) { s.write = nullptr; }, false, false, false,
       "zw_helper_serve: the stream has no write"},
      {[](HelperStream& s, auto&, auto&) { s.shutdown = nullptr; }, false, false, false,
       "zw_helper_serve: the stream has no shutdown"},
      {[](auto&, HelperPlatform& p, auto&) { p.thread_cpu_seconds = nullptr; }, false, false, false,
       "zw_helper_serve: the platform has no thread_cpu_seconds"},
      {[](auto&, HelperPlatform& p, auto&) { p.steady_seconds = nullptr; }, false, false, false,
       "zw_helper_serve: the platform has no steady_seconds"},
      {[](auto&, HelperPlatform& p, auto&) { p.steady_micros = nullptr; }, false, false, false,
       "zw_helper_serve: the platform has no steady_micros"},
      {[](auto&, HelperPlatform& p, auto&) { p.time_zone_offset = nullptr; }, false, false, false,
       "zw_helper_serve: the platform has no time_zone_offset"},
      {[](auto&, HelperPlatform& p, HelperLockdown& l) { p.random = nullptr; l.callback = nullptr; },
       false, false, true, "zw_helper_serve: the platform has no random"},
      {[](auto&, auto&, HelperLockdown& l) { l.callback = nullptr; }, false, false, true,
       "zw_helper_serve: the lockdown has no callback"},
  };
  for (const auto& c : cases) {
    // Stream and tables are built anew for each case, so an entry removed in one case is back in
    // the next.
    zwidget_stream::MemoryStream memory({});
    HelperStream s = full_stream(&memory);
    HelperPlatform p = full_platform();
    HelperLockdown l{nullptr, locked};
    c.remove(s, p, l);
    EXPECT_EQ(serve_text(c.null_stream ? nullptr : &s, c.null_platform ? nullptr : &p,
                         c.lockdown ? &l : nullptr),
              c.text);
    // A refused table ends the call before the session starts, so not one byte may reach the
    // stream.
    EXPECT_TRUE(memory.written().empty());
  }
}

// Builds the frame the session reads first: the integer 1, the build text and three empty texts.
zw::Bytes opening(std::string_view build) {
  using zwidget_stream::FieldValue;
  return *zwidget_stream::encode(0, 1, zwidget_stream::kFrameBound,
                                 {FieldValue(int64_t{1}), FieldValue(build),
                                  FieldValue(std::string_view("")), FieldValue(std::string_view("")),
                                  FieldValue(std::string_view(""))});
}

TEST(HelperServe, RunsTheSessionAndReturnsItsEndText) {
  {
    // A null build pointer is an empty build, whatever its length.
    zwidget_stream::MemoryStream memory(opening(""));
    HelperStream s = full_stream(&memory);
    HelperPlatform p = full_platform();
    // Serve copies the build only when the pointer is set and the length is not 0, so null with
    // length 5 gives the empty build, the same as in the opening. The clean end then comes back as
    // null, which serve_text turns into the empty text.
    EXPECT_EQ(serve_text(&s, &p, nullptr, nullptr, 5), "");
    EXPECT_EQ(memory.written().size(), 17u);  // kind 64 with the integer 1
  }
  {
    zwidget_stream::MemoryStream memory(opening("7005000"));
    HelperStream s = full_stream(&memory);
    HelperPlatform p = full_platform();
    HelperLockdown l{nullptr, [](void*, size_t* n) -> const uint8_t* {
                       // Static, because call_lockdown copies the text only after this lambda has
                       // returned. The length leaves out the closing NUL, which would otherwise
                       // become part of the end text.
                       static const char text[] = "setrlimit failed: nope";
                       *n = sizeof text - 1;
                       return reinterpret_cast<const uint8_t*>(text);
                     }};
    const auto* build = reinterpret_cast<const uint8_t*>("7005000");
    // The length 7 counts the characters of the build without its NUL. The lockdown's reason must
    // come out unchanged as the end text of the session.
    EXPECT_EQ(serve_text(&s, &p, &l, build, 7), "setrlimit failed: nope");
  }
  zw_helper_free(nullptr, 0);
  zw_helper_free(nullptr, 12);
}

TEST(Gate, LateCallsGetNeutralResultsAndCloseWaitsForCallsInFlight) {
  // These three are static because a lambda stored in a C function pointer cannot capture; static
  // variables can be used without a capture.
  static std::atomic<int> calls{0};
  static std::promise<void>* release = nullptr;
  static std::atomic<bool> entered{false};
  HelperStream s{nullptr,
                 [](void*, uint8_t*, size_t) -> size_t {
                   ++calls;
                   // Set from inside the table function, so once the test sees it, enter() has
                   // already counted the call and the count of 1 below does not depend on timing.
                   entered = true;
                   release->get_future().wait();
                   return 1000;  // more than offered: taken as the capacity
                 },
                 [](void*, const uint8_t*, size_t) { ++calls; return true; },
                 [](void*) { ++calls; }};
  HelperPlatform p{nullptr,
                   [](void*) { ++calls; return 1.5; },
                   [](void*) { ++calls; return 2.5; },
                   [](void*) -> int64_t { ++calls; return 7; },
                   [](void*, int64_t) -> int32_t { ++calls; return 3600; },
                   [](void*, uint8_t* b, size_t n) { ++calls; std::memset(b, 0xAB, n); }};
  std::promise<void> gate_release;
  release = &gate_release;
  auto gate = std::make_shared<Gate>(s, p);
  GatedStream stream(gate);
  GatedPlatform platform(gate);
  GatedMicrosClock micros(gate);

  uint8_t buf[10];
  auto reader = std::async(std::launch::async, [&] { return stream.read(buf, sizeof buf); });
  while (!entered) std::this_thread::yield();
  EXPECT_EQ(gate->in_flight(), 1u);
  // Other calls run in parallel with the blocked one: the gate is not held during calls.
  EXPECT_EQ(platform.steady_seconds(), 2.5);
  EXPECT_EQ(platform.time_zone_offset(0), 3600);
  EXPECT_EQ(micros.micros(), 7);
  // Runs on a thread of its own because close() blocks until the read returns, and only this test
  // thread releases the read.
  auto closer = std::async(std::launch::async, [&] { gate->close(); });
  while (gate->alive()) std::this_thread::yield();
  // The flag is already false and the read still holds its count of 1, so close() cannot have
  // returned. A wait of 0 ms is enough, with no sleep to tune.
  EXPECT_EQ(closer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  gate_release.set_value();
  closer.get();
  // The read was let in before the close, so it keeps its real result: 1000 cut down to the 10
  // bytes of buf.
  EXPECT_EQ(reader.get(), sizeof buf);

  // Four table calls have run by now: the read, steady_seconds, time_zone_offset and micros.
  // Neutral results alone would not show that the table functions were left alone; the unchanged
  // counter does.
  int before = calls;
  uint8_t random[4] = {1, 2, 3, 4};
  EXPECT_EQ(stream.read(buf, sizeof buf), 0u);
  EXPECT_FALSE(stream.write(buf, 1));
  stream.shutdown();
  EXPECT_EQ(platform.thread_cpu_seconds(), 0.0);
  EXPECT_EQ(platform.steady_seconds(), 0.0);
  EXPECT_EQ(platform.time_zone_offset(5), 0);
  EXPECT_EQ(micros.micros(), 0);
  platform.random(random, sizeof random);
  EXPECT_EQ(random[0], 1);  // untouched
  EXPECT_EQ(calls, before);
}

}  // namespace
}  // namespace zwidget_helper_ffi
