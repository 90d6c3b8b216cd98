/*
 * Checks batch parsing, frame painting and output naming through the public functions of
 * render_ops.h. Text goes through read_batches, whose parsed batches feed render_batches, and
 * describe then turns a resulting frame into its line. The path test stands apart and needs no
 * frames.
 */
#include "render_ops/render_ops.h"

#include <gtest/gtest.h>

namespace zw_render_ops {
namespace {

TEST(RenderOps, ReadsBothBatchForms) {
  struct Case {
    const char* text;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {R"([[],{"type":"ops","ops":[]}])", ""},
      {"[]", ""},
      {"{", "not JSON"},
      {"{}", "not an array of batches"},
      {"[[], 5]", "batch 2 is neither a list of operations nor an ops message"},
      {R"([{"ops":3}])", "batch 1 is neither a list of operations nor an ops message"},
  };
  for (const auto& c : cases) {
    // An accepted text becomes an empty string here, so one comparison covers both outcomes and a
    // wrongly accepted text fails too.
    auto r = read_batches(c.text);
    EXPECT_EQ(r ? std::string() : r.error(), c.error) << c.text;
  }
}

TEST(RenderOps, OneFramePerBatchWithItsDamage) {
  // The three batches build a red 20 px div, change nothing, then recolour the div, so the frames
  // have no valid damage, empty damage and some damage.
  auto batches = read_batches(R"([
      [{"op":"el","id":1,"adopt":"body"},{"op":"style","id":1,"name":"margin","value":"0"},
       {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
       {"op":"style","id":2,"name":"height","value":"20px"},
       {"op":"style","id":2,"name":"background-color","value":"red"}],
      [],
      [{"op":"style","id":2,"name":"background-color","value":"blue"}]])");
  ASSERT_TRUE(batches);
  const std::vector<Frame> frames = render_batches(batches.value(), 100, 2);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FALSE(frames[0].list.empty());
  EXPECT_FALSE(frames[0].damage_valid);  // nothing to compare with
  EXPECT_TRUE(frames[1].damage_valid);
  EXPECT_TRUE(frames[1].damage.empty());
  ASSERT_TRUE(frames[2].damage_valid);
  ASSERT_FALSE(frames[2].damage.empty());
  EXPECT_EQ(describe(frames[1], 2), "frame 2: " + std::to_string(frames[1].list.size()) +
                                        " commands, height 50, damage none");
  // "damage all" is 10 characters long, so only the end of the line is compared.
  EXPECT_EQ(describe(frames[0], 1).substr(describe(frames[0], 1).size() - 10), "damage all");
}

TEST(RenderOps, FramePaths) {
  EXPECT_EQ(frame_path("f.png", 1, 1), "f.png");
  EXPECT_EQ(frame_path("f.png", 2, 3), "f-2.png");
  EXPECT_EQ(frame_path("out/f", 2, 3), "out/f-2");
  // The dot belongs to a directory, so the suffix goes at the end.
  EXPECT_EQ(frame_path("a.b/f", 1, 2), "a.b/f-1");
  EXPECT_EQ(frame_path(".list", 1, 2), ".list-1");
}

}  // namespace
}  // namespace zw_render_ops
