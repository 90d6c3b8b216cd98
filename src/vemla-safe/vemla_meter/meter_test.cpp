/*
 * Checks the metered allocator by comparing byte counters before and after allocating, resizing
 * and releasing, and checks how accounts claim, enter and give back slots. Most tests claim an
 * account, enter it, allocate and read the slot's counter on the same thread, where charges still
 * pending in the thread are part of the reading. Where another thread does the work, the counter
 * is read after the join. Slots and counters are process-wide, so tests that expect an absolute
 * count rely on getting a slot whose counter stands at 0.
 */
#include "vemla-safe/vemla_meter/meter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace zw::vemla_meter {
namespace {

// Returns the stored word as it is, without the mapping of values past the table to slot 0 that
// the allocator applies when it reads a header.
uint64_t header_slot(const void* p) {
  uint64_t slot;
  std::memcpy(&slot, static_cast<const char*>(p) - 16, sizeof slot);
  return slot;
}

// Signed, so a counter below 0 shows here, while bytes() would read 0.
int64_t charged(const Account& a) { return slot_counter(a.slot()); }

TEST(MeteredAlloc, ChargesSizePlusHeaderToTheCurrentSlot) {
  struct Case { size_t size; size_t align; int64_t charge; };
  const Case cases[] = {
      {0, 1, 16},       // a zero-byte block is a bare 16-byte header
      {0, 16, 16},
      {1, 8, 17},
      {100, 16, 116},
      {100, 64, 164},   // over-aligned: the header is A bytes
      {0, 4096, 4096},
      {7, 32, 39},
  };
  Account account;
  // The fallback slot 0 would mix the process's own charges into the counts below.
  ASSERT_NE(account.slot(), 0u);
  Entered entered = account.enter();
  for (const auto& c : cases) {
    // Each release must bring the counter back here, so one case cannot shift the next.
    const int64_t before = charged(account);
    for (bool zeroed : {false, true}) {
      void* p = zeroed ? Metered::alloc_zeroed(c.size, c.align) : Metered::alloc(c.size, c.align);
      ASSERT_NE(p, nullptr);
      const size_t a = c.align > 16 ? c.align : 16;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % a, 0u) << c.size << "/" << c.align;
      EXPECT_EQ(header_slot(p), account.slot());
      EXPECT_EQ(charged(account) - before, c.charge) << c.size << "/" << c.align;
      if (zeroed) {
        for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(static_cast<char*>(p)[i], 0);
      }
      Metered::dealloc(p, c.size, c.align);
      EXPECT_EQ(charged(account), before);
    }
  }
}

TEST(MeteredAlloc, RefusesInvalidLayoutsWithoutCharging) {
  struct Case { size_t size; size_t align; };
  const Case cases[] = {
      {8, 48},                             // not a power of two
      {8, 96},
      {SIZE_MAX, 1},                       // size + A overflows
      {SIZE_MAX - 15, 16},
      {(size_t{1} << 63) - 16, 16},        // past 2^63 - A
      {16, size_t{1} << 32},               // alignment above 2^31
  };
  Account account;
  Entered entered = account.enter();
  for (const auto& c : cases) {
    // None of these cases takes the inline path: each has an alignment above 16 or a size above
    // 2^63 - 32, so alloc_slow refuses them all. The last one passes the layout check, as 2^32 is
    // a power of two, and fails only at the alignment limit.
    EXPECT_EQ(Metered::alloc(c.size, c.align), nullptr) << c.size << "/" << c.align;
    EXPECT_EQ(Metered::alloc_zeroed(c.size, c.align), nullptr);
  }
  EXPECT_EQ(charged(account), 0);
  Metered::dealloc(nullptr, 8, 16);  // frees nothing
}

TEST(MeteredAlloc, UnsizedReleaseUsesTheSizeInTheHeader) {
  Account account;
  Entered entered = account.enter();
  void* small = Metered::alloc(40, 8);
  void* wide = Metered::alloc(40, 128);
  EXPECT_EQ(charged(account), 56 + 168);
  // The header stores slot and size but not the alignment, so the caller must still pass it: it
  // decides both the charge and how far before the address the underlying block starts.
  Metered::dealloc_unsized(small, 8);
  Metered::dealloc_unsized(wide, 128);
  EXPECT_EQ(charged(account), 0);
}

TEST(MeteredAlloc, ReleaseUnchargesTheAllocatingSlot) {
  Account owner;
  Account other;
  void* p;
  {
    Entered e = owner.enter();
    p = Metered::alloc(1000, 16);
  }
  // Leaving the account has flushed the pending charge, so the shared counter alone gives 1000 +
  // 16.
  EXPECT_EQ(charged(owner), 1016);
  {
    Entered e = other.enter();  // released under another entered account
    Metered::dealloc(p, 1000, 16);
  }
  EXPECT_EQ(charged(owner), 0);
  EXPECT_EQ(charged(other), 0);

  // Released on another thread, whose current slot is 0.
  {
    Entered e = owner.enter();
    p = Metered::alloc(500, 64);
  }
  EXPECT_EQ(charged(owner), 564);
  const int64_t process_before = slot_counter(0);
  // This thread enters no account, so the uncharge of 564 goes straight to the owner's shared
  // counter, and the join makes it visible below.
  std::thread([p] {
    EXPECT_EQ(current_slot(), 0u);
    Metered::dealloc(p, 500, 64);
  }).join();
  EXPECT_EQ(charged(owner), 0);
  EXPECT_EQ(slot_counter(0), process_before);
}

TEST(MeteredAlloc, AHeaderSlotPastTheTableCountsAsTheProcess) {
  void* p = Metered::alloc(24, 16);
  asm volatile("" : "+r"(p));  // the header lies before the block as the compiler sees it
  const uint64_t bogus = 5000;
  std::memcpy(static_cast<char*>(p) - 16, &bogus, sizeof bogus);
  const int64_t before = slot_counter(0);
  Metered::dealloc(p, 24, 16);
  // The reading before the release already holds the 24 + 16 bytes charged at allocation; 5000 is
  // not below 1024, so the 40 bytes come off slot 0.
  EXPECT_EQ(slot_counter(0), before - 40);
}

TEST(MeteredRealloc, ResizesAgainstTheBlocksSlot) {
  // Alignments 8 and 16 resize through std::realloc, 64 through a new aligned block and a copy, so
  // both branches run.
  for (size_t align : {size_t{8}, size_t{16}, size_t{64}}) {
    Account owner;
    Account other;
    const size_t a = align > 16 ? align : 16;
    char* p;
    {
      Entered e = owner.enter();
      p = static_cast<char*>(Metered::alloc(100, align));
    }
    for (int i = 0; i < 100; ++i) p[i] = static_cast<char>(i);
    // Stays entered through the resizes and the release, so a charge made to the current slot by
    // mistake would show in `other`.
    Entered e = other.enter();
    p = static_cast<char*>(Metered::realloc(p, align, 100, 300));  // grow
    ASSERT_NE(p, nullptr);
    // Growing adds only the difference: at alignment 64 the count goes from 164 to 364, and the
    // shrink then takes 280 off, leaving 84.
    EXPECT_EQ(charged(owner), static_cast<int64_t>(300 + a));
    EXPECT_EQ(header_slot(p), owner.slot());
    for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], static_cast<char>(i));
    p = static_cast<char*>(Metered::realloc(p, align, 300, 20));  // shrink
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(charged(owner), static_cast<int64_t>(20 + a));
    for (int i = 0; i < 20; ++i) ASSERT_EQ(p[i], static_cast<char>(i));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % a, 0u);
    // A failed resize (an invalid new layout) leaves the block and the counters alone.
    EXPECT_EQ(Metered::realloc(p, align, 20, SIZE_MAX), nullptr);
    // An alignment of 48 is refused before the header or the old block is touched, so p still
    // belongs to the caller.
    EXPECT_EQ(Metered::realloc(p, 48, 20, 40), nullptr);
    EXPECT_EQ(charged(owner), static_cast<int64_t>(20 + a));
    EXPECT_EQ(p[19], 19);
    Metered::dealloc_unsized(p, align);  // the header follows the resize
    EXPECT_EQ(charged(owner), 0);
    EXPECT_EQ(charged(other), 0);
  }
}

TEST(Account, EnterNestsLikeAStack) {
  Account a;
  Account b;
  EXPECT_EQ(current_slot(), 0u);
  {
    Entered ea = a.enter();
    EXPECT_EQ(current_slot(), a.slot());
    {
      Entered eb = b.enter();
      EXPECT_EQ(current_slot(), b.slot());
    }
    EXPECT_EQ(current_slot(), a.slot());
  }
  EXPECT_EQ(current_slot(), 0u);
}

TEST(Account, ExhaustedSlotsFallBackToTheProcess) {
  std::vector<std::unique_ptr<Account>> held;
  while (held.size() < kSlotCount) {
    held.push_back(std::make_unique<Account>());
    if (held.back()->slot() == 0) break;
  }
  ASSERT_EQ(held.back()->slot(), 0u);
  // Holds only while no other account is alive in the process, since each one would take a slot
  // from the 1023.
  EXPECT_EQ(held.size(), kSlotCount - 1 + 1u);  // slots 1..1023, then the fallback
  EXPECT_EQ(held.back()->bytes(), std::nullopt);
  // The fallback account charges the process slot and releases nothing when dropped.
  held.pop_back();
  held.erase(held.begin());
  // Just one slot is free now. An account probes 1024 consecutive indices, which cover the whole
  // table, so it finds that slot wherever the shared hint stands.
  auto again = std::make_unique<Account>();
  EXPECT_NE(again->slot(), 0u);
}

TEST(Account, AReclaimedSlotKeepsTheCountOfLiveBlocks) {
  auto first = std::make_unique<Account>();
  const uint32_t slot = first->slot();
  void* p;
  {
    Entered e = first->enter();
    p = Metered::alloc(84, 16);
  }
  first.reset();
  std::vector<std::unique_ptr<Account>> held;
  // The hint moves on with every probe, so the freed slot comes round again only after the other
  // slots have been tried; with those free, that is the 1023rd claim.
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    held.push_back(std::make_unique<Account>());
    if (held.back()->slot() == slot) break;
  }
  ASSERT_EQ(held.back()->slot(), slot);
  EXPECT_EQ(held.back()->bytes(), std::optional<uint64_t>(100));
  Metered::dealloc(p, 84, 16);
  EXPECT_EQ(held.back()->bytes(), std::optional<uint64_t>(0));
}

TEST(Account, ANegativeCounterReadsZero) {
  Account account;
  void* p;
  {
    Entered e = account.enter();
    p = Metered::alloc(10, 16);
  }
  // The sized release charges by the size it is given, not the one in the header: 26 - 516 leaves
  // -490. The address passed to free depends on the alignment alone, so the block itself is still
  // released properly.
  Metered::dealloc(p, 500, 16);  // a release larger than the block drives the counter below 0
  EXPECT_LT(slot_counter(account.slot()), 0);
  EXPECT_EQ(account.bytes(), std::optional<uint64_t>(0));
}

TEST(Account, ThreadsChargeTheirOwnAccounts) {
  constexpr int kThreads = 8;
  std::vector<std::unique_ptr<Account>> accounts;
  for (int i = 0; i < kThreads; ++i) accounts.push_back(std::make_unique<Account>());
  std::vector<void*> handed(kThreads * 64);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Entered e = accounts[t]->enter();
      // Each block is kept with its alignment, which the unsized release needs.
      std::vector<std::pair<void*, size_t>> mine;
      for (int i = 0; i < 2000; ++i) {
        const size_t align = i % 3 == 0 ? 64 : 16;
        mine.emplace_back(Metered::alloc(static_cast<size_t>(i % 97), align), align);
        if (mine.size() > 16) {
          Metered::dealloc_unsized(mine.front().first, mine.front().second);
          mine.erase(mine.begin());
        }
      }
      for (auto [q, align] : mine) Metered::dealloc_unsized(q, align);
      // Every thread fills its own range of 64 entries, so the shared vector needs no lock. These
      // blocks stay live and account for the 64 * 26 = 1664 bytes expected after the join.
      for (int i = 0; i < 64; ++i) handed[t * 64 + i] = Metered::alloc(10, 16);
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(accounts[t]->bytes(), std::optional<uint64_t>(64 * 26));
  // Freed by threads that charged nothing: each block goes back to its own account.
  threads.clear();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Thread t frees the range of thread t + 1, with thread 7 wrapping to range 0, so no
      // account's blocks are freed under that account.
      for (int i = 0; i < 64; ++i) Metered::dealloc(handed[((t + 1) % kThreads) * 64 + i], 10, 16);
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(accounts[t]->bytes(), std::optional<uint64_t>(0));
}

}  // namespace
}  // namespace zw::vemla_meter
