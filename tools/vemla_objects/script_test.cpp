#include "script.h"

#include <gtest/gtest.h>

namespace vemla_objects {
namespace {

// A prototype gets a unique shape; the child's cache entry turns from missing into found on the
// prototype when the prototype gains the key; attributes, deletes and collections show.
TEST(VemlaObjectsScript, AnswersShapesAndCaches) {
  const char* script =
      "new p\n"
      "new o p\n"
      "get o x\n"
      "cache x\n"
      "define p x 7\n"
      "cache x\n"
      "get o x\n"
      "shape p\n"
      "define o y 1 w=0\n"
      "set o y 2\n"
      "keys o\n"
      "gc\n"
      "get o x   # after the collection\n"
      "private o #a #b\n"
      "shape o\n";
  ScriptResult r = run_script("t.txt", script, 0);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.output,
            "1: p made\n"
            "2: o made\n"
            "3: undefined\n"
            "4: cache 1: [shape 3 missing]\n"
            "5: true\n"
            "6: cache 1: [shape 3 on p at 0]\n"
            "7: 7\n"
            "8: shape 2 (unique) len 1 values E1 keys E1 prototype null [x]\n"
            "9: true\n"
            "10: false\n"
            "11: [y]\n"
            "12: collected: 2 objects, 4 shapes\n"
            "13: 7\n"
            "14: true\n"
            "15: shape 7 (tree) len 3 values E2 keys E2 prototype p [##1, ##2, y]\n");
}

TEST(VemlaObjectsScript, DiagnosticsPointAtTheWord) {
  ScriptResult r = run_script("t.txt", "new a\nget b x\nfly a x\ndefine a x 1 q=1\n", 0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics,
            "t.txt:2:5: error: unknown object b\n"
            "t.txt:3:1: error: unknown operation fly\n"
            "t.txt:4:14: error: bad attribute q=1\n");
  EXPECT_EQ(r.output, "1: a made\n");
}

}  // namespace
}  // namespace vemla_objects
