// Runs with the metered operators linked in: every new and delete of this binary, GoogleTest's
// included, goes through the meter.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "vemla-safe/vemla_meter/meter.h"

namespace zw::vemla_meter {
namespace {

// The alignment of 64 rounds sizeof up from 100 to 128, and exceeds the default new alignment, so
// new expressions pick the align_val_t forms.
struct alignas(64) Wide {
  char bytes[100];
};

// The non-trivial destructor obliges delete[] to know the element count, which is what puts a
// cookie in the block.
struct WithDestructor {
  ~WithDestructor() { value = 0; }
  int value = 1;
};

// Hides a pointer from the optimiser, which may otherwise pair and drop a new and its delete.
template <typename T>
T* escape(T* p) {
  // The empty asm takes p as input and clobbers memory, so the compiler must assume the block is
  // read and written here.
  asm volatile("" : : "r"(p) : "memory");
  return p;
}

// Calls through a volatile pointer so the compiler cannot pair and drop the new and delete.
template <typename F>
void opaque(F f) {
  void (*volatile call)(F&) = [](F& g) { g(); };
  call(f);
}

TEST(MeteredOperators, EveryFormChargesAndUnchargesTheAccount) {
  Account account;
  Entered entered = account.enter();
  auto bytes = [&] { return *account.bytes(); };

  int* plain = escape(new int(5));
  // An int is charged 16 + 4 = 20 bytes: the header counts along with the payload.
  EXPECT_EQ(bytes(), 16u + sizeof(int));
  delete escape(plain);
  EXPECT_EQ(bytes(), 0u);

  Wide* wide = escape(new Wide);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
  // Here the overhead is a whole alignment unit, 64 + 128 = 192, which keeps the payload on a
  // 64-byte boundary.
  EXPECT_EQ(bytes(), 64u + sizeof(Wide));
  delete escape(wide);
  EXPECT_EQ(bytes(), 0u);

  Wide* wides = escape(new Wide[3]);
  // A lower bound, 64 + 384 = 448, since an implementation may add a cookie to any array.
  EXPECT_GE(bytes(), 64u + 3 * sizeof(Wide));
  delete[] escape(wides);
  EXPECT_EQ(bytes(), 0u);

  WithDestructor* objects = escape(new WithDestructor[5]);  // an array cookie precedes the elements
  EXPECT_GE(bytes(), 16u + 5 * sizeof(WithDestructor));
  delete[] escape(objects);
  EXPECT_EQ(bytes(), 0u);

  int* quiet = escape(new (std::nothrow) int(1));
  ASSERT_NE(quiet, nullptr);
  // Blocks from the nothrow forms are released by the ordinary delete, so both must agree on the
  // header.
  delete quiet;
  Wide* quiet_wide = escape(new (std::nothrow) Wide);
  ASSERT_NE(quiet_wide, nullptr);
  delete quiet_wide;

  // A zero-size new must still yield a non-null pointer that can be deleted.
  opaque([] { ::operator delete(escape(::operator new(0))); });
  opaque([] { ::operator delete(::operator new(40, std::align_val_t{256}), std::align_val_t{256}); });
#if defined(__cpp_sized_deallocation)
  opaque([] { ::operator delete(::operator new(40), 40); });
  opaque([] {
    ::operator delete(::operator new(40, std::align_val_t{32}), 40, std::align_val_t{32});
  });
#endif
  EXPECT_EQ(bytes(), 0u);
}

TEST(MeteredOperators, ContainersBalanceTheirAccount) {
  Account account;
  {
    // Declared before the containers, so it is destroyed after them and their frees run with the
    // account still entered.
    Entered entered = account.enter();
    std::vector<std::string> texts;
    std::map<int, std::string> table;
    for (int i = 0; i < 1000; ++i) {
      // Lengths run from 0 to 49, mixing strings held inline with strings that allocate.
      texts.push_back(std::string(static_cast<size_t>(i % 50), 'x'));
      table[i] = texts.back();
    }
    EXPECT_GT(*account.bytes(), 1000u * 16);
  }
  EXPECT_EQ(account.bytes(), std::optional<uint64_t>(0));
}

TEST(MeteredOperators, FailedRequestsFollowTheStandard) {
  Account account;
  Entered entered = account.enter();
  const size_t huge = SIZE_MAX / 2;
  opaque([&] { EXPECT_EQ(::operator new(huge, std::nothrow), nullptr); });
  opaque([&] { EXPECT_EQ(::operator new(huge, std::align_val_t{64}, std::nothrow), nullptr); });
  // The inner new throws before the outer delete is reached.
  opaque([&] { EXPECT_THROW(::operator delete(::operator new(huge)), std::bad_alloc); });
  EXPECT_EQ(account.bytes(), std::optional<uint64_t>(0));
}

TEST(MeteredOperators, ObjectsFreedOnAnotherThreadLeaveTheirAccount) {
  Account account;
  std::unique_ptr<std::vector<int>> data;
  {
    Entered entered = account.enter();
    data = std::make_unique<std::vector<int>>(1000, 7);
  }
  EXPECT_GT(*account.bytes(), 4000u);
  // This thread never enters the account, so the uncharge has to follow the block and not the
  // current thread.
  std::thread([&] { data.reset(); }).join();
  EXPECT_EQ(account.bytes(), std::optional<uint64_t>(0));
}

}  // namespace
}  // namespace zw::vemla_meter

#include "vemla-safe/vemla_meter/plain_allocator.h"

namespace zw::vemla_meter {
namespace {

TEST(PlainAllocator, StaysOutsideTheMeter) {
  Account account;
  Entered entered = account.enter();
  {
    std::vector<int, PlainAllocator<int>> plain(1000, 1);
    std::basic_string<char, std::char_traits<char>, PlainAllocator<char>> text(500, 'x');
    // Checked while both containers hold heap blocks; 500 characters are too many for an inline
    // buffer.
    EXPECT_EQ(account.bytes(), std::optional<uint64_t>(0));
  }
  EXPECT_EQ(account.bytes(), std::optional<uint64_t>(0));
}

}  // namespace
}  // namespace zw::vemla_meter
