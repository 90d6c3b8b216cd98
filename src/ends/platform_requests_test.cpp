// The renderer end's platform requests: the batches, the caps and the first failure.

#include <gtest/gtest.h>

#include "ends/platform_requests_impl.h"
#include "ends/testing/recording_channel.h"
#include "remote/messages.h"

namespace zwidget_ends::renderer_end {
namespace {

using testing::RecordingChannel;
using zwidget_remote::Kind;
using zwidget_remote::WidthsEntry;

// Platform requests over a state whose channel answers on the calling thread, so a blocking
// request returns at once. Kinds the default answer does not handle get empty bytes, which still
// count as an answer; a test can replace or clear the function.
struct RequestsFixture {
  std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
  std::shared_ptr<EndState> state = std::make_shared<EndState>();
  std::shared_ptr<PlatformRequests> requests;
  RequestsFixture() {
    state->channel = channel;
    requests = end_requests(state);
    // Every text is as wide as its length; every batch is answered in full.
    channel->answer = [](const Bytes& m) -> std::optional<Bytes> {
      const zwidget_wire::WireCaps caps;
      Bytes out;
      if (zwidget_remote::kind_of(m) == Kind::width_request) {
        auto r = zwidget_remote::WidthRequest::decode(m, caps);
        zwidget_remote::WidthAnswer a;
        a.width = float(r->text.size());
        a.encode(caps, out);
      } else if (zwidget_remote::kind_of(m) == Kind::widths_request) {
        auto r = zwidget_remote::WidthsRequest::decode(m, caps);
        zwidget_remote::WidthsAnswer a;
        for (const auto& e : r->entries) a.widths.push_back(float(e.text.size()));
        a.encode(caps, out);
      } else if (zwidget_remote::kind_of(m) == Kind::pixels_request) {
        zwidget_remote::PixelsAnswer a;  // presence 0
        a.encode(caps, out);
      } else if (zwidget_remote::kind_of(m) == Kind::font_request) {
        out = {32, 1, 1, 0, 0, 0};  // a FontAnswer far too short
      }
      return out;
    };
  }
  // Counts only messages that waited for an answer, not one-way ones. The channel records a
  // request before looking for its answer, so unanswered requests count too.
  size_t count(Kind kind) const {
    size_t n = 0;
    for (const Bytes& m : channel->requests) n += zwidget_remote::kind_of(m) == kind ? 1 : 0;
    return n;
  }
};

// The text is one byte over 4 MiB, so encoding fails before the channel is reached. "short" would
// fit, but the recorded failure stops it, which is why the channel has seen no request at all.
TEST(PlatformRequests, ATextPastTheCapsFailsTheEnd) {
  RequestsFixture f;
  EXPECT_EQ(f.requests->width(1, std::string(4 * 1024 * 1024 + 1, 'a')), 0.0f);
  EXPECT_EQ(f.state->failure, "a request past the caps");
  EXPECT_EQ(f.requests->width(1, "short"), 0.0f);
  EXPECT_TRUE(f.channel->requests.empty());
}

// "ab" goes as a batch of one because the 70,000-byte text cannot join it. That text then gives a
// batch size of zero and goes through `width`, and "abc" starts a second batch: three requests,
// with the results still in entry order.
TEST(PlatformRequests, AnEntryThatFitsNoBatchIsMeasuredAlone) {
  RequestsFixture f;
  const std::vector<WidthsEntry> entries{{1, "ab"}, {1, std::string(70'000, 'x')}, {1, "abc"}};
  EXPECT_EQ(f.requests->widths(entries), (std::vector<float>{2, 70'000, 3}));
  EXPECT_EQ(f.count(Kind::widths_request), 2u);
  EXPECT_EQ(f.count(Kind::width_request), 1u);
}

// The count is the limit here, not the bytes: 1,024 entries fill the first request and 2,000 −
// 1,024 = 976 are left for the second.
TEST(PlatformRequests, TwoThousandEntriesGoInTwoBatches) {
  RequestsFixture f;
  const std::vector<WidthsEntry> entries(2'000, WidthsEntry{1, "w"});
  EXPECT_EQ(f.requests->widths(entries), std::vector<float>(2'000, 1.0f));
  ASSERT_EQ(f.count(Kind::widths_request), 2u);
  auto first = zwidget_remote::WidthsRequest::decode(f.channel->requests[0], zwidget_wire::WireCaps{});
  auto second = zwidget_remote::WidthsRequest::decode(f.channel->requests[1], zwidget_wire::WireCaps{});
  EXPECT_EQ(first->entries.size(), 1'024u);
  EXPECT_EQ(second->entries.size(), 976u);
}

// 8,388,609 is 8 MiB plus one byte. Unlike a text past the caps, this leaves the failure empty, so
// later requests still work.
TEST(PlatformRequests, AnImageSourcePastTheBoundIsNotAsked) {
  RequestsFixture f;
  float w = 0, h = 0;
  EXPECT_FALSE(f.requests->image(1, std::string(8'388'609, 'a'), w, h));
  EXPECT_TRUE(f.channel->requests.empty());
  EXPECT_EQ(f.state->failure, "");
}

// The answer decodes but carries no pixels. The three bytes in `out` are there to show that a
// false result leaves the caller's buffer alone.
TEST(PlatformRequests, PixelsWithoutPresenceAreNoFailure) {
  RequestsFixture f;
  std::vector<uint8_t> out{1, 2, 3};
  EXPECT_FALSE(f.requests->pixels(1, 0, 0, 2, 2, out));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(f.state->failure, "");
}

// The answer arrives but is cut short, so the failure differs from the one for a missing answer,
// while the caller just gets font 0.
TEST(PlatformRequests, AnAnswerThatDoesNotDecodeFailsTheEnd) {
  RequestsFixture f;
  zwidget_wire::WireFontMetrics metrics;
  EXPECT_EQ(f.requests->font("serif", 400, false, "", 12, metrics), 0u);
  EXPECT_EQ(f.state->failure, "an answer did not decode");
}

TEST(PlatformRequests, NoAnswerFailsTheEndOnceAndLaterRequestsReturnAtOnce) {
  RequestsFixture f;
  // With no function set, the channel records the request and returns false. That accounts for the
  // one request below; the second `width` and the release stop at the failure check.
  f.channel->answer = nullptr;  // the glue stopped
  EXPECT_EQ(f.requests->width(1, "a"), 0.0f);
  EXPECT_EQ(f.state->failure, "a request got no answer");
  EXPECT_EQ(f.requests->width(1, "b"), 0.0f);
  f.requests->release_font(3);
  EXPECT_EQ(f.channel->requests.size(), 1u);
  EXPECT_TRUE(f.channel->sent.empty());
}

}  // namespace
}  // namespace zwidget_ends::renderer_end
