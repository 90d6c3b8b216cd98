/*
 * Exercises the runtime stream from the bottom up: the frame writer, the answer slots, the sink on
 * top of both, then whole sessions. Written bytes are decoded back into lists of text parts, so
 * most checks compare a frame as runtime id, kind number and fields. A round trip blocks its
 * caller, so most of them run through std::async while the test thread waits for the slot's tag
 * and then fills it. Scripted sessions read a prepared input to its end, while App talks to a live
 * session over a socket pair, one frame at a time.
 */
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>

#include "server/answer_slot.h"
#include "server/engine_sink.h"
#include "server/frame_writer.h"
#include "server/session.h"
#include "stream/frame_reader.h"
#include "entry/posix_stream.h"
#include "server/locked_stream.h"
#include "host/hosted.h"
#include "stream/memory_stream.h"

namespace zwidget_server {
namespace {

using zwidget_stream::FieldValue;
using zwidget_stream::FrameReader;
using zwidget_stream::MemoryStream;
using zwidget_stream::Side;
using zwidget_stream::StreamFrame;

// A stream that records whole write calls, notices overlapping writers, and can be told to fail.
class RecordingStream final : public zwidget::SandboxRemoteStream {
 public:
  size_t read(uint8_t*, size_t) override { return 0; }
  bool write(const uint8_t* bytes, size_t length) override {
    // fetch_add returns the count before the call, so anything but zero means another thread is
    // inside write at this moment. The yield below gives such a thread a chance to come in.
    if (inside_.fetch_add(1) != 0) overlapped_ = true;
    std::this_thread::yield();
    bool ok = !fail_;
    if (ok) {
      // Protects the vector itself, so overlapping writers show up in overlapped_ instead of
      // corrupting the record.
      std::lock_guard lock(mutex_);
      writes_.emplace_back(bytes, bytes + length);
    }
    // Counts failed attempts too, which lets a test tell a failed write from one never tried. It
    // comes after the append because Trip::start waits for this count, and a test then reads
    // writes_[0] without the lock.
    ++write_calls_;
    inside_.fetch_sub(1);
    return ok;
  }
  void shutdown() override { ++shutdowns_; }

  std::atomic<int> inside_{0};
  std::atomic<bool> overlapped_{false};
  std::atomic<bool> fail_{false};
  std::atomic<int> write_calls_{0};
  std::atomic<int> shutdowns_{0};
  std::mutex mutex_;
  std::vector<zw::Bytes> writes_;
};

// The frames in `bytes`, as the application would read them.
std::vector<std::vector<std::string>> frames_of(const zw::Bytes& bytes) {
  MemoryStream in(bytes);
  // The side names the end the frames come from: the tests read the engine's frames, while the
  // session reads its input with Side::Host.
  FrameReader reader(in, Side::Engine);
  std::vector<std::vector<std::string>> out;
  for (;;) {
    auto next = reader.next(zwidget_stream::kFrameBound);
    EXPECT_TRUE(next.ok()) << (next.ok() ? "" : next.error());
    // A good result without a value is the end of the bytes. An error has already failed the test
    // above and also stops the loop, so the frames read so far are still returned.
    if (!next.ok() || !next->has_value()) break;
    const StreamFrame& f = **next;
    // Parts 0 and 1 are the runtime id and the kind; the fields start at part 2.
    std::vector<std::string> v{std::to_string(f.runtime), std::to_string(f.kind.to_u8())};
    auto shape = zwidget_stream::shape(f.kind);
    size_t s = 0;
    for (char letter : shape.letters) {
      // Strings are taken in order through s, while the integer and the boolean are single members
      // of the frame. A double (letter 'f') adds no part.
      if (letter == 's') v.emplace_back(f.strings[s++]);
      if (letter == 'i') v.push_back(std::to_string(f.integer));
      if (letter == 'b') v.push_back(f.boolean ? "true" : "false");
    }
    out.push_back(std::move(v));
  }
  return out;
}

TEST(FrameWriter, FramesFromManyThreadsNeverInterleave) {
  auto stream = std::make_shared<RecordingStream>();
  FrameWriter writer(stream);
  // A text of 1 MiB makes each frame large. Four threads send 20 each, which gives the 80 recorded
  // writes, each 13 bytes longer than the text: a frame goes to the stream in one write call.
  std::string big(1 << 20, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(writer.write(static_cast<uint32_t>(t + 1), 68, {FieldValue(std::string_view(big))}));
      }
    });
  }
  // All writers must be done before writes_ is read below without its lock.
  for (auto& t : threads) t.join();
  EXPECT_FALSE(stream->overlapped_);
  EXPECT_EQ(stream->writes_.size(), 80u);
  for (const auto& w : stream->writes_) EXPECT_EQ(w.size(), 4u + 5 + 4 + big.size());
}

TEST(FrameWriter, AFailedWriteBreaksItForGood) {
  auto stream = std::make_shared<RecordingStream>();
  FrameWriter writer(stream);
  // A frame that does not encode is dropped; the writer stays usable.
  EXPECT_FALSE(writer.write(1, 85, {FieldValue(1.0)}));
  EXPECT_FALSE(writer.write(1, 9, {FieldValue(true), FieldValue(std::string_view("x"))}));
  EXPECT_TRUE(writer.write(1, 66, {}));
  stream->fail_ = true;
  EXPECT_FALSE(writer.write(1, 66, {}));
  EXPECT_TRUE(writer.broken());
  EXPECT_EQ(stream->shutdowns_, 1);
  int calls = stream->write_calls_;
  // The stream would accept bytes again, so the refusal that follows comes from the writer's own
  // memory of the failure.
  stream->fail_ = false;
  EXPECT_FALSE(writer.write(1, 66, {}));
  EXPECT_EQ(stream->write_calls_, calls);  // not even tried
}

// A round trip on its own thread, answered (or not) by the test.
struct Trip {
  std::shared_ptr<RecordingStream> stream = std::make_shared<RecordingStream>();
  FrameWriter writer{stream};
  AnswerSlot slot;
  // Declared last and so destroyed first: the destructor of a future from std::async waits for its
  // task, which still uses the slot, the writer and the stream.
  std::future<std::optional<SlotAnswer>> result;

  // Returns once the slot waits for the tag and a write has been tried, so a fill that follows
  // cannot come too early and be lost. On a second start of the same Trip the count is already
  // above zero, and the tag alone decides.
  void start(SlotTag tag, uint8_t kind) {
    result = std::async(std::launch::async, [this, tag, kind] {
      return slot.round_trip(writer, 3, tag, kind, "query");
    });
    while (slot.waiting() != tag || stream->write_calls_ == 0) std::this_thread::yield();
  }
};

TEST(AnswerSlot, HandsTheAnswerToItsWaiterOnly) {
  Trip trip;
  trip.start(SlotTag::IntlRequest, 70);
  trip.slot.fill(SlotTag::LayoutQuery, {"wrong kind", std::nullopt});  // answers another request
  // A zero wait only asks for the present state: the timeout shows that the trip is still blocked
  // after the answer with the other tag.
  EXPECT_EQ(trip.result.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  trip.slot.fill(SlotTag::IntlRequest, {"formatted", std::string("ignored")});
  auto answer = trip.result.get();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->text, "formatted");
  EXPECT_EQ(frames_of(trip.stream->writes_[0]),
            (std::vector<std::vector<std::string>>{{"3", "70", "query"}}));
  // A second answer after the first was taken vanishes and does not feed the next trip.
  trip.slot.fill(SlotTag::IntlRequest, {"late", std::nullopt});
  // The slot is used again after a finished trip. Had it kept "late", this trip would return that
  // instead of "second".
  trip.start(SlotTag::IntlRequest, 70);
  trip.slot.fill(SlotTag::IntlRequest, {"second", std::nullopt});
  EXPECT_EQ(trip.result.get()->text, "second");
}

TEST(AnswerSlot, ClosingEndsPresentAndFutureWaits) {
  Trip trip;
  trip.start(SlotTag::LayoutQuery, 69);
  trip.slot.close();
  EXPECT_FALSE(trip.result.get().has_value());
  // Taken after the first trip's frame went out, so an equal count later shows that a closed slot
  // gives up before it writes.
  int calls = trip.stream->write_calls_;
  EXPECT_FALSE(trip.slot.round_trip(trip.writer, 3, SlotTag::LayoutQuery, 69, "q").has_value());
  EXPECT_EQ(trip.stream->write_calls_, calls);  // nothing sent
}

TEST(AnswerSlot, AFrameThatDoesNotGoOutEndsTheTrip) {
  auto stream = std::make_shared<RecordingStream>();
  stream->fail_ = true;
  FrameWriter writer(stream);
  AnswerSlot slot;
  // Called on the test thread with nobody to fill the slot, so a trip that went on waiting after
  // the failed write would hang here.
  EXPECT_FALSE(slot.round_trip(writer, 3, SlotTag::PlatformRequest, 97, "r").has_value());
  EXPECT_EQ(slot.waiting(), SlotTag::None);
}

TEST(EngineSink, CutsTextsToTheirBoundPlusOne) {
  auto stream = std::make_shared<RecordingStream>();
  auto writer = std::make_shared<FrameWriter>(stream);
  EngineSink sink(writer, 7);
  // 40 MiB is cut to 33554433 bytes, which is 32 MiB plus one. The log text below goes from 2 MiB
  // to 1048577, 1 MiB plus one. A text that was too long thus stays longer than its bound after
  // the cut.
  sink.remote_ops(std::string(40 << 20, 'o'));
  sink.remote_log(std::string(2 << 20, 'l'), "short");
  sink.remote_request(5, "data", true);
  auto frames = frames_of(stream->writes_[0]);
  EXPECT_EQ(frames[0][2].size(), 33554433u);
  frames = frames_of(stream->writes_[1]);
  EXPECT_EQ(frames[0][2].size(), 1048577u);
  // Each text is cut by itself: the long first one leaves its neighbour whole.
  EXPECT_EQ(frames[0][3], "short");
  EXPECT_EQ(frames_of(stream->writes_[2]),
            (std::vector<std::vector<std::string>>{{"7", "79", "5", "data", "true"}}));
}

TEST(EngineSink, AClosedSinkSendsNothingAndAnswersAtOnce) {
  auto stream = std::make_shared<RecordingStream>();
  auto writer = std::make_shared<FrameWriter>(stream);
  EngineSink sink(writer, 7);
  // The three round trips below run on the test thread with no one to answer, so they must return
  // at once instead of waiting.
  sink.close();
  sink.remote_loaded();
  auto reply = sink.remote_query("q");
  EXPECT_EQ(reply.text, "{\"error\":\"dead\"}");
  EXPECT_FALSE(reply.binary.has_value());
  EXPECT_EQ(sink.remote_intl("i"), "");
  EXPECT_FALSE(sink.remote_platform_request("p").has_value());
  // Covers the one-way loaded call as well as the three round trips.
  EXPECT_EQ(stream->write_calls_, 0);
}

TEST(EngineSink, QueryAnswersKeepTheirBinaryIntlAnswersDropIt) {
  auto stream = std::make_shared<RecordingStream>();
  auto writer = std::make_shared<FrameWriter>(stream);
  EngineSink sink(writer, 2);
  auto query = std::async(std::launch::async, [&] { return sink.remote_query("q"); });
  while (sink.query_slot().waiting() != SlotTag::LayoutQuery) std::this_thread::yield();
  // Layout queries and intl requests share this slot and are told apart by the tag. The loop above
  // matters because an answer that finds no waiter is dropped.
  sink.query_slot().fill(SlotTag::LayoutQuery, {"t", std::string("bin")});
  auto reply = query.get();
  EXPECT_EQ(reply.text, "t");
  EXPECT_EQ(reply.binary, std::optional<std::string>("bin"));
  auto intl = std::async(std::launch::async, [&] { return sink.remote_intl("i"); });
  while (sink.query_slot().waiting() != SlotTag::IntlRequest) std::this_thread::yield();
  sink.query_slot().fill(SlotTag::IntlRequest, {"text", std::string("bin")});
  // remote_intl returns a plain string, so the binary given to the slot has nowhere to go.
  EXPECT_EQ(intl.get(), "text");
}

// Builds an opening frame for runtime 0: stream version 1, the build, then three more strings, of
// which the session checks the last two as the validator and renderer stamps. The default build
// equals the one run_session gives the session, so another value gets the opening refused. Kind 1
// opens a plain stream and kind 32 a hosting one.
zw::Bytes opening(uint8_t kind, std::string_view build = "7005000") {
  return *zwidget_stream::encode(0, kind, zwidget_stream::kFrameBound,
                                 {FieldValue(int64_t{1}), FieldValue(build),
                                  FieldValue(std::string_view("b")),
                                  FieldValue(std::string_view("v")),
                                  FieldValue(std::string_view("r"))});
}

struct SessionRun {
  std::string text;
  std::vector<std::vector<std::string>> frames;
  int lockdowns = 0;
};

// Runs a whole session on the calling thread. The input ends by itself, so serve returns without
// outside help, and the written frames are read only after that.
SessionRun run_session(zw::Bytes input, std::string lockdown_text, bool hosting = false) {
  auto stream = std::make_shared<LockedMemoryStream>(std::move(input), 7);
  SessionRun run;
  // An empty text lets the session go on; any other text ends it and becomes both its result and
  // its error frame. The count shows whether the session got as far as the lockdown.
  Lockdown lockdown = [&] {
    ++run.lockdowns;
    return lockdown_text;
  };
  if (hosting) {
    // The session accepts kind 32 only when it has a maker. This one may return null because the
    // inputs used with it never open a runtime.
    run.text = serve_hosting(stream, "7005000", lockdown, nullptr,
                             [](auto, auto) -> std::shared_ptr<zwidget::HostedRuntime> { return nullptr; });
  } else {
    run.text = serve(stream, "7005000", lockdown, nullptr);
  }
  run.frames = frames_of(stream->written());
  return run;
}

TEST(Session, LocksDownOnceAfterAValidOpeningOnly) {
  SessionRun ok = run_session(opening(1), "");
  EXPECT_EQ(ok.text, "");
  EXPECT_EQ(ok.lockdowns, 1);
  // The input ends right after the opening, which is a clean end, so the answer with version 1 is
  // the only frame.
  EXPECT_EQ(ok.frames, (std::vector<std::vector<std::string>>{{"0", "64", "1"}}));

  SessionRun failed = run_session(opening(1), "the widget helper holds a connection to x before lockdown");
  EXPECT_EQ(failed.text, "the widget helper holds a connection to x before lockdown");
  // The error frame stands alone: the lockdown runs before the session answers that the stream is
  // open, so a failure leaves no kind 64 behind.
  EXPECT_EQ(failed.frames, (std::vector<std::vector<std::string>>{
                               {"0", "65", "the widget helper holds a connection to x before lockdown"}}));

  // The build is compared before the lockdown, so "other" against "7005000" ends the session with
  // the process not yet locked down.
  SessionRun bad = run_session(opening(1, "other"), "");
  EXPECT_EQ(bad.lockdowns, 0);
  EXPECT_EQ(bad.frames[0][1], "65");

  // A stream that closes before any opening is a clean end, with neither an error text nor an
  // error frame.
  SessionRun empty = run_session({}, "");
  EXPECT_EQ(empty.lockdowns, 0);
  EXPECT_TRUE(empty.frames.empty());
  EXPECT_EQ(empty.text, "");
}

TEST(Session, APlainSessionRefusesTheHostingOpening) {
  // serve passes no maker, so check_opening treats kind 32 like any other wrong first frame. The
  // same bytes are accepted below, where a maker is present.
  SessionRun r = run_session(opening(32), "");
  EXPECT_EQ(r.text, "kind 32 first, not the opening");
  SessionRun h = run_session(opening(32), "", true);
  EXPECT_EQ(h.text, "");
  EXPECT_EQ(h.frames, (std::vector<std::vector<std::string>>{{"0", "64", "1"}}));
}

TEST(Session, QuotesLongBuildsByTheirFirst64Bytes) {
  EXPECT_EQ(quote_build("7005000"), "\"7005000\"");
  // 64 bytes is the longest build quoted whole. With 65 the quote holds the first 64 and three
  // dots.
  EXPECT_EQ(quote_build(std::string(64, 'a')), "\"" + std::string(64, 'a') + "\"");
  EXPECT_EQ(quote_build(std::string(65, 'a')), "\"" + std::string(64, 'a') + "...\"");
}

TEST(Session, ManyRuntimesProbedAndClosedWhileTheReaperWorks) {
  // Probes race with closes: a probe answered before its runtime closed arrives, later ones
  // are dropped with the closed sink; answers of one runtime keep their order; nothing leaks
  // or hangs, and frames for closed runtimes are ignored.
  zw::Bytes input = opening(1);
  // Appends one encoded frame to the input, so the order of the calls is the order in which the
  // session reads.
  auto add = [&](uint32_t rt, uint8_t kind, std::initializer_list<FieldValue> fields) {
    auto f = *zwidget_stream::encode(rt, kind, zwidget_stream::kFrameBound, fields);
    input.insert(input.end(), f.begin(), f.end());
  };
  for (uint32_t rt = 1; rt <= 40; ++rt) {
    // Kind 2 opens the runtime, kind 18 probes it with a sequence number, and kind 21 closes it.
    // Ids must grow from one open to the next, or the session ends with an error.
    add(rt, 2, {});
    add(rt, 18, {FieldValue(int64_t{1}), FieldValue(std::string_view("a"))});
    add(rt, 18, {FieldValue(int64_t{2}), FieldValue(std::string_view("b"))});
    if (rt % 2 == 0) add(rt, 21, {});
    // Probes the runtime opened two steps before. At rt 4 that is runtime 2, already closed, so
    // the frame is ignored; at rt 5 it is runtime 3, still open, which gets its third probe. The
    // id has been opened in both cases, as a probe of a never opened one would end the session.
    if (rt > 2) add(rt - 2, 18, {FieldValue(int64_t{3}), FieldValue(std::string_view("c"))});
  }
  auto stream = std::make_shared<LockedMemoryStream>(std::move(input), 13);
  std::string text = serve(stream, "7005000", nullptr, nullptr);
  EXPECT_EQ(text, "");
  auto frames = frames_of(stream->written());
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0], (std::vector<std::string>{"0", "64", "1"}));
  std::map<std::string, std::string> last_seq;
  // The number of answers is not checked: it depends on how many probes finish before their
  // runtime closes or the session ends.
  for (size_t i = 1; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i][1], "87");
    EXPECT_EQ(frames[i][3], "ERROR no runtime");
    std::string& last = last_seq[frames[i][0]];
    // Compares as text, which matches the numeric order because the sequence numbers are the
    // single digits 1 to 3. A new map entry starts empty and sorts before them all. The strict
    // comparison also catches an answer sent twice.
    EXPECT_LT(last, frames[i][2]) << "runtime " << frames[i][0];
    last = frames[i][2];
  }
}

// The application's end of a socket pair, with frames read one at a time.
class App {
 public:
  App() {
    int fds[2];
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    app_ = std::make_shared<zwidget_entry::PosixStream>(fds[0]);
    helper = std::make_shared<zwidget_entry::PosixStream>(fds[1]);
    reader_ = std::make_unique<FrameReader>(*app_, Side::Engine);
  }
  void send(uint32_t rt, uint8_t kind, std::initializer_list<FieldValue> fields) {
    auto f = zwidget_stream::encode(rt, kind, zwidget_stream::kFrameBound, fields);
    ASSERT_TRUE(f.has_value());
    ASSERT_TRUE(app_->write(f->data(), f->size()));
  }
  // The next frame as text parts (as frames_of gives them).
  std::vector<std::string> next() {
    // Blocks until a frame or the end arrives, which keeps a test in step with the session's
    // thread.
    auto f = reader_->next(zwidget_stream::kFrameBound);
    // A read error and a clean end look the same to the caller: the single part "end".
    if (!f.ok() || !f->has_value()) return {"end"};
    // Encodes the frame again so that frames_of can turn it into text, and both give the same
    // form.
    zw::Bytes bytes = *zwidget_stream::encode((*f)->runtime, (*f)->kind.to_u8(), zwidget_stream::kFrameBound,
                                              fields_of(**f));
    return frames_of(bytes).at(0);
  }
  void raw(const zw::Bytes& bytes) { ASSERT_TRUE(app_->write(bytes.data(), bytes.size())); }
  // Shuts down the sending direction only: the session sees the end of its input, while frames it
  // has already sent can still be read.
  void end() { ::shutdown(app_fd(), SHUT_WR); }

  std::shared_ptr<zwidget_entry::PosixStream> helper;

 private:
  // Rebuilds the field list in the order of the kind's shape. Strings and doubles each have their
  // own index, as a frame keeps them in separate lists.
  static std::vector<FieldValue> fields_of(const StreamFrame& f) {
    std::vector<FieldValue> out;
    size_t s = 0, d = 0;
    for (char letter : zwidget_stream::shape(f.kind).letters) {
      if (letter == 's') out.emplace_back(f.strings[s++]);
      if (letter == 'i') out.emplace_back(f.integer);
      if (letter == 'b') out.emplace_back(f.boolean);
      if (letter == 'f') out.emplace_back(f.doubles[d++]);
    }
    return out;
  }
  int app_fd() { return app_->fd(); }
  std::shared_ptr<zwidget_entry::PosixStream> app_;
  // Reads through a reference to *app_, so it is declared after app_ and destroyed before it.
  std::unique_ptr<FrameReader> reader_;
};

using Parts = std::vector<std::string>;

TEST(Session, RoutesAnswersToTheWaitingRoundTrips) {
  App app;
  // Carries the sink from the session's thread, where the maker runs, to the test. A promise can
  // be set only once, so the test opens a single runtime.
  std::promise<std::shared_ptr<EngineSink>> made;
  auto made_future = made.get_future();
  auto hosted = zwidget_host::hosted_runtimes(nullptr, nullptr);
  std::string text = "unset";
  std::thread session([&] {
    text = serve_hosting(app.helper, "7005000", nullptr, nullptr,
                         [&](std::shared_ptr<EngineSink> sink, auto resources) {
                           made.set_value(sink);
                           return hosted(sink, resources);
                         });
  });
  app.raw(opening(32));
  EXPECT_EQ(app.next(), (Parts{"0", "64", "1"}));
  app.send(1, 2, {});
  // Waits until the session has handled the open frame and called the maker.
  std::shared_ptr<EngineSink> sink = made_future.get();

  // A platform request waits for kind 36; an intl answer meanwhile is nobody's and vanishes.
  auto request = std::async(std::launch::async, [&] { return sink->remote_platform_request("ask"); });
  EXPECT_EQ(app.next(), (Parts{"1", "97", "ask"}));
  // This answer goes to the query slot, where nobody waits, while the request waits in the
  // platform slot. The session handles frames in order, so it has dealt with this one before the
  // reply of kind 36.
  app.send(1, 20, {FieldValue(std::string_view("not for it"))});
  app.send(1, 36, {FieldValue(std::string_view("reply"))});
  EXPECT_EQ(request.get(), std::optional<std::string>("reply"));

  // An intl request waits for kind 20.
  auto intl = std::async(std::launch::async, [&] { return sink->remote_intl("fmt"); });
  EXPECT_EQ(app.next(), (Parts{"1", "70", "fmt"}));
  app.send(1, 20, {FieldValue(std::string_view("formatted"))});
  EXPECT_EQ(intl.get(), "formatted");

  // Closing the runtime ends a waiting round trip with no answer, and its sink sends nothing.
  auto pending = std::async(std::launch::async, [&] { return sink->remote_platform_request("again"); });
  EXPECT_EQ(app.next(), (Parts{"1", "97", "again"}));
  // Closing the record closes its sink, which ends the wait. Nothing else would, as no answer to
  // "again" is ever sent.
  app.send(1, 21, {});
  EXPECT_FALSE(pending.get().has_value());
  sink->remote_loaded();

  // The session's loop reads until its input ends, so this must come before the join.
  app.end();
  // Had the closed sink sent the loaded frame, it would be read here in place of the end.
  EXPECT_EQ(app.next(), (Parts{"end"}));
  session.join();
  // Read only after the join, because the session's thread writes text through a reference.
  EXPECT_EQ(text, "");
}

// Makes every later thread creation of the process fail with EAGAIN.
void refuse_threads() {
  // Loads the system call number and compares it; a match runs the next instruction and a mismatch
  // skips it. clone3 fails with ENOSYS, which makes glibc fall back to clone, and clone then fails
  // with EAGAIN. Every other call is allowed.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog prog{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // Without privileges the kernel takes a filter only after no_new_privs is set, so the order of
  // the two calls matters. An installed filter cannot be removed, which is why the caller runs in
  // a child process.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) {
    _exit(90);
  }
}

TEST(Session, ThreadsThatCannotStart) {
  // In a child process: the "lockdown" takes away thread creation, so the probe thread and the
  // reaper cannot start.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // The child leaves through _exit on each path, so it never returns into the test runner it was
  // copied from.
  pid_t pid = fork();
  if (pid == 0) {
    zw::Bytes input = opening(1);
    // Opens runtime 4, probes it with sequence number 5 and closes it. The probe needs the probe
    // thread and the close needs the reaper.
    for (auto f : {*zwidget_stream::encode(4, 2, zwidget_stream::kFrameBound, {}),
                   *zwidget_stream::encode(4, 18, zwidget_stream::kFrameBound,
                                           {FieldValue(int64_t{5}), FieldValue(std::string_view("x"))}),
                   *zwidget_stream::encode(4, 21, zwidget_stream::kFrameBound, {})}) {
      input.insert(input.end(), f.begin(), f.end());
    }
    auto stream = std::make_shared<LockedMemoryStream>(std::move(input));
    // The lockdown runs after the opening is accepted and before a runtime is opened, so the
    // filter is in place by the time the first thread is wanted. Its empty text lets the session
    // go on.
    std::string text = serve(stream, "7005000", [] { refuse_threads(); return std::string(); }, nullptr);
    auto frames = frames_of(stream->written());
    // The first line is the session's end text; each frame follows on a line of its own, with a
    // bar after every part.
    std::string report = text + "\n";
    for (const auto& f : frames) {
      for (const auto& part : f) report += part + "|";
      report += "\n";
    }
    ssize_t ignored = write(out[1], report.data(), report.size());
    (void)ignored;
    _exit(0);
  }
  // The parent must give up its own copy of the write end, or the read loop would never see the
  // end of the pipe.
  close(out[1]);
  std::string report;
  char buf[1024];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // Waits only after the pipe is drained, so the child cannot be stuck on a full pipe while the
  // parent waits for it.
  waitpid(pid, &status, 0);
  // Fails when the child was killed by a signal or left with 90 because the filter could not be
  // installed.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The failed probe thread does not end the session: it answers probe 5 itself and goes on to the
  // close. The missing reaper does end it, and that text is only returned, so no error frame of
  // kind 65 appears.
  EXPECT_EQ(report,
            "the engine process could not start the thread that destroys closed runtimes: "
            "JSThread widget.reaper: Resource temporarily unavailable\n"
            "0|64|1|\n"
            "4|87|5|ERROR no runtime|\n");
}

}  // namespace
}  // namespace zwidget_server
