/*
 * Tests how img elements get "load" or "error", at once or after a wait for the size. load_images
 * works through the document's list of new images and parks known but unsized ones under their
 * platform image id; image_ready later resolves everything parked under that id.
 */
#include <gtest/gtest.h>

#include "events/testing/scripted_host.h"

namespace zwidget_events {
namespace {

using testing::Page;
using testing::summaries;
using testing::Lines;

constexpr std::string_view kImages = R"([{"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":2,"tag":"img","attrs":[["src","ready.png"]]},
  {"op":"el","id":3,"tag":"img","attrs":[["src","refused.png"]]},
  {"op":"el","id":4,"tag":"img","attrs":[["src","later.png"]]},
  {"op":"el","id":5,"tag":"img"},
  {"op":"el","id":6,"tag":"img","attrs":[["src","later.png"]]}])";

// Image 11 has a size, image 12 is known but still 0 by 0, and "refused.png" has no entry, so it
// is an error. The pending text must end up among the document's violations.
Page images_page() {
  Page p(kImages);
  p.host.images["ready.png"] = {11, 30, 15};
  p.host.images["later.png"] = {12, 0, 0};
  p.host.pending = {"image limit"};
  return p;
}

TEST(Images, LoadErrorAndWaits) {
  Page p = images_page();
  Messages out;
  p.events.load_images(p.doc, p.host, out);
  EXPECT_EQ(summaries(out), (Lines{"load@2", "error@3"}));
  EXPECT_EQ(out[0]["ev"].dump(),
            R"({"type":"load","targetId":2,"naturalWidth":30,"naturalHeight":15})");
  EXPECT_EQ(out[1]["ev"].dump(), R"({"type":"error","targetId":3})");
  EXPECT_TRUE(p.doc.new_images.empty());
  EXPECT_EQ(p.doc.violations, (Lines{"image limit"}));
  EXPECT_EQ(p.events.image_waits.at(12), (std::vector<int64_t>{4, 6}));
  // Writing the same unsized source again does not add a second wait.
  p.apply(R"([{"op":"attr","id":4,"name":"src","value":"later.png"}])");
  // The write lists node 4 again, but the pair of image 12 and node 4 is already waiting, so a
  // second entry, and with it a second event, is avoided.
  p.events.load_images(p.doc, p.host, out);
  EXPECT_EQ(p.events.image_waits.at(12), (std::vector<int64_t>{4, 6}));
  // An img given its source later gets its event then.
  p.apply(R"([{"op":"attr","id":5,"name":"src","value":"ready.png"}])");
  out.clear();
  p.events.load_images(p.doc, p.host, out);
  EXPECT_EQ(summaries(out), (Lines{"load@5"}));
}

TEST(Images, ImageReadyResolvesTheWaits) {
  struct Case {
    float width, height;
    Lines events;
  };
  // Nodes are answered in the order they began to wait, and the size report follows their events.
  // A size of 0 by 0 means failure.
  const Case cases[] = {
      {20, 10, {"load@4", "load@6", "size"}},
      {0, 0, {"error@4", "error@6"}},
  };
  for (const Case& c : cases) {
    Page p = images_page();
    p.host.image_layout_changes = true;
    p.host.size_changed = true;
    Messages out;
    p.events.load_images(p.doc, p.host, out);
    const Messages ready = p.events.image_ready(p.doc, p.host, 12, c.width, c.height);
    EXPECT_EQ(summaries(ready), c.events);
    if (c.width > 0) {
      EXPECT_EQ(ready[0]["ev"]["naturalWidth"].dump(), "20");
    }
    EXPECT_TRUE(p.events.image_waits.empty());
    EXPECT_EQ(p.host.log.back(), "image 12");
    EXPECT_TRUE(p.events.image_ready(p.doc, p.host, 12, 0, 0).empty()) << "no waits left";
  }
}

TEST(Images, AFrozenDocumentDropsTheEventsButEmptiesTheLists) {
  Page p = images_page();
  p.doc.frozen = true;
  Messages out;
  p.events.load_images(p.doc, p.host, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(p.doc.new_images.empty());
  // The waits were recorded although the document is frozen, and they are removed here without
  // sending anything.
  EXPECT_TRUE(p.events.image_ready(p.doc, p.host, 12, 20, 10).empty());
  EXPECT_TRUE(p.events.image_waits.empty());
}

}  // namespace
}  // namespace zwidget_events
