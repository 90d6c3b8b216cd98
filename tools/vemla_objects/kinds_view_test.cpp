// The kinds view: arrays, a Map given a prototype, a function losing its "name", bad lines.

#include <gtest/gtest.h>

#include "kinds_view.h"

namespace vemla_objects {
namespace {

// Index 1 is made non-configurable, so setting length to 1 deletes down from index 3, stops at 1
// and answers false with length 2. The hole at 2 is gone by then, hence dense. The Map shows a
// backing object once a prototype was set.
TEST(KindsView, ShowsKindsAndArrays) {
  ScriptResult r = run_kinds_script("k.txt",
                                    "array a 1 2 h 4\n"
                                    "define a 1 7 c=0\n"
                                    "set a length 1\n"
                                    "show a\n"
                                    "object m map\n"
                                    "proto m a\n"
                                    "show m\n"
                                    "object f function\n"
                                    "delete f name\n"
                                    "keys f\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output,
            "1: a made\n2: true\n3: false\n4: Array length 2, storage E2, descriptors at 1:1, dense, no backing object\n"
            "5: m made\n6: true\n7: Map, backing object\n8: f made\n9: true\n10: [length]\n");
}

TEST(KindsView, ReportsLinesItCannotRun) {
  // The column points at the word to blame: b starts at 5, after "get ". The lines after a failure
  // are still tried.
  ScriptResult r = run_kinds_script("k.txt", "array a 1\nget b x\nfrobnicate a\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "k.txt:2:5: error: unknown object b\nk.txt:3:1: error: unknown operation frobnicate\n");
}

}  // namespace
}  // namespace vemla_objects
