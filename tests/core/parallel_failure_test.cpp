// Bulk work when threads cannot be started for want of memory. A program of its own: its
// operator new fails on request, on the thread that asked for it only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "platform/core/parallel.h"

namespace {

// Allocations this thread may still make; below 0, no limit.
thread_local int allocationsLeft = -1;

void* Allocate(std::size_t size) {
  if (allocationsLeft == 0) throw std::bad_alloc();
  if (allocationsLeft > 0) --allocationsLeft;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// The calling thread's first allocation is the room for the threads' handles, each next one a
// thread's start: the parts are shared by the threads started before the failure.
TEST(ParallelFor, ThreadsThatCannotBeStartedForWantOfMemoryLeaveTheirPartsToTheOthers) {
  const struct {
    int allocationsBeforeFailure;
    int threadsAtMost;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}};
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> runs(100);
    std::atomic<int> highest{-1};
    const std::function<void(int, int)> body = [&](int part, int worker) {
      ++runs[part];
      for (int seen = highest.load(); worker > seen;) {
        if (highest.compare_exchange_weak(seen, worker)) break;
      }
    };
    bool raised = false;
    allocationsLeft = c.allocationsBeforeFailure;
    try {
      ParallelFor(100, 8, body);
    } catch (const std::bad_alloc&) {
      raised = true;
    }
    allocationsLeft = -1;
    EXPECT_FALSE(raised) << c.allocationsBeforeFailure;
    EXPECT_LT(highest.load(), c.threadsAtMost) << c.allocationsBeforeFailure;
    for (int part = 0; part < 100; ++part) {
      ASSERT_EQ(runs[part].load(), 1) << c.allocationsBeforeFailure << ": " << part;
    }
  }
}

}  // namespace
