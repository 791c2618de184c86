/*
 * Checks that ParallelFor runs every part exactly once for several bulk worker counts, that a
 * caller's own thread count bounds the worker index passed to the body, and that a failing part's
 * exception reaches the caller. The Workers fixture sets the count from its parameter in SetUp and
 * passes 0 in TearDown, so other tests start from the same setting. The last test covers
 * AllocateZeroed and FreeZeroed outside the fixture.
 */
#include "platform/core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/bigmemory.h"

namespace {

class Workers : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { SetBulkWorkersForTesting(GetParam()); }
  void TearDown() override { SetBulkWorkersForTesting(0); }
};

TEST_P(Workers, EveryPartRunsOnce) {
  std::vector<std::atomic<int>> runs(1000);
  ParallelFor(1000, [&](int part) { ++runs[part]; });
  for (int part = 0; part < 1000; ++part) ASSERT_EQ(runs[part].load(), 1) << part;
  // With zero parts the body must never be called; any call would hit the FAIL.
  ParallelFor(0, [](int) { FAIL() << "no part to run"; });
}

// Callers that size scratch space by a count of threads they took give that count: it holds
// whatever the system's count is by then.
TEST_P(Workers, AGivenCountOfThreadsHoldsWhateverTheSystemCountIs) {
  for (int given : {1, 2, 5, 100}) {
    std::vector<std::atomic<int>> runs(300);
    std::atomic<int> highest{-1};
    ParallelFor(300, given, [&](int part, int worker) {
      ++runs[part];
      // highest keeps the largest worker index seen. The compare-exchange loop retries until it
      // stores a larger index or sees one already stored, so concurrent parts never lower it.
      for (int seen = highest.load(); worker > seen;) {
        if (highest.compare_exchange_weak(seen, worker)) break;
      }
    });
    // Every index must stay below the given count, for the given counts 1 to 100 and for each
    // system count.
    EXPECT_LT(highest.load(), given) << given;
    for (int part = 0; part < 300; ++part) ASSERT_EQ(runs[part].load(), 1) << given << ": " << part;
  }
}

TEST_P(Workers, TheLowestFailingPartIsRaisedAfterEveryLowerPartRan) {
  std::vector<std::atomic<int>> runs(200);
  try {
    ParallelFor(200, [&](int part) {
      ++runs[part];
      // Two parts fail, and whichever fails first, part 77's exception is the one raised. Every
      // part below 77 has run once by then; the test makes no check on the parts above it.
      if (part == 77 || part == 150) throw std::runtime_error("part " + std::to_string(part));
    });
    FAIL() << "nothing raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "part 77");
  }
  for (int part = 0; part < 77; ++part) EXPECT_EQ(runs[part].load(), 1) << part;
}

INSTANTIATE_TEST_SUITE_P(Counts, Workers, testing::Values(1, 3, 8, 64),
                         testing::PrintToStringParamName());

TEST(AllocateZeroed, GivesZeroedWritableMemoryOfAnySize) {
  // Sizes run from one byte to just over 150 MiB, and the +4 makes the last size uneven.
  for (size_t bytes : {size_t(1), size_t(4096), size_t(8) << 20, (size_t(150) << 20) + 4}) {
    auto* p = static_cast<uint8_t*>(AllocateZeroed(bytes));
    ASSERT_NE(p, nullptr) << bytes;
    {
      const TPrefault pages(p, bytes);
      for (size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(p[i], 0) << bytes << " at " << i;
      EXPECT_EQ(p[bytes - 1], 0);
    }
    // Writing and reading back the last byte shows the block is writable to its very end.
    p[bytes - 1] = 2;
    EXPECT_EQ(p[bytes - 1], 2);
    FreeZeroed(p, bytes);
  }
  // A request this close to SIZE_MAX cannot be met and gives nullptr instead of throwing.
  EXPECT_EQ(AllocateZeroed(SIZE_MAX - 4096), nullptr);
}

}  // namespace
