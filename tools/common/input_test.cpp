/*
 * Checks the file reader against real files, a directory and a device, comparing the bytes or the
 * exact reason text. The temporary files are made under the test directory and removed at the end
 * of each test.
 */
#include "common/input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace zw_tools {
namespace {

// The process id keeps test processes running at the same time from sharing a file.
std::string temp_path(const char* name) {
  return std::string(testing::TempDir()) + "/input_test_" + std::to_string(getpid()) + "_" + name;
}

void write(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(ReadFile, ReadsBytesAsTheyAre) {
  const std::string path = temp_path("bytes");
  // The explicit length of 6 is needed because the text holds a zero byte, where a plain C string
  // would end after "a".
  const std::string bytes("a\0b\xff\r\n", 6);
  write(path, bytes);
  auto r = read_file(path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, bytes);
  write(path, "");
  r = read_file(path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, "");
  std::remove(path.c_str());
}

TEST(ReadFile, FailuresAreReasons) {
  const std::string dir = temp_path("dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const std::string big = temp_path("big");
  // 100 bytes against the bound of 99 below is one too many.
  write(big, std::string(100, 'x'));
  struct Case {
    std::string path;
    size_t bound;
    std::string reason;
  };
  const Case cases[] = {
      {temp_path("missing"), kMaxInputBytes, "No such file or directory"},
      {dir, kMaxInputBytes, "Is a directory"},
      {"", kMaxInputBytes, "No such file or directory"},
      {big, 99, "larger than 99 bytes"},
      {big + "/x", kMaxInputBytes, "Not a directory"},
  };
  for (const Case& c : cases) {
    auto r = read_file(c.path, c.bound);
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.reason) << c.path;
  }
  // A device without end stops at the bound.
  auto r = read_file("/dev/zero", 1 << 20);
  // The device is not a regular file, so the refusal comes from the running total in the read
  // loop.
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "larger than 1048576 bytes");
  rmdir(dir.c_str());
  std::remove(big.c_str());
}

TEST(ReadInput, ReportsInTheToolsForm) {
  testing::internal::CaptureStderr();
  auto r = read_input("html5-dump", "/nonexistent/file.html");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "html5-dump: cannot read /nonexistent/file.html: No such file or directory\n");
}

}  // namespace
}  // namespace zw_tools
