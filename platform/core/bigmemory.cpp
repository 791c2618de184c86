#include "platform/core/bigmemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kHugePage = size_t(2) << 20;
// Below this the C library's allocator is as good.
constexpr size_t kBig = 4 * kHugePage;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void* AllocateZeroed(size_t bytes) {
  if (bytes < kBig) return std::calloc(bytes ? bytes : 1, 1);
  if (bytes > SIZE_MAX / 2) return nullptr;
  // On a huge-page boundary: map one huge page more and give back the ends. The last part
  // short of a whole huge page gets small pages, so nothing beyond the block is ever resident.
  const size_t size = RoundUp(bytes, kPage);
  const size_t mapped = size + kHugePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + mapped;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(memory, size, MADV_HUGEPAGE);  // a hint: without it the pages are small, that is all
#endif
  return memory;
}

void FreeZeroed(void* memory, size_t bytes) {
  if (!memory) return;
  if (bytes < kBig) {
    std::free(memory);
    return;
  }
  munmap(memory, RoundUp(bytes, kPage));
}

TPrefault::TPrefault(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (!memory || bytes < kBig) return;
  try {
    thread_ = std::thread([this, memory, bytes] {
      // Huge page by huge page, so the writer never waits long for a page being prepared.
      auto* p = static_cast<char*>(memory);
      const size_t size = RoundUp(bytes, kPage);
      for (size_t done = 0; done < size && !stop_.load(); done += kHugePage) {
        if (madvise(p + done, std::min(kHugePage, size - done), MADV_POPULATE_WRITE) != 0) return;
      }
    });
  } catch (const std::system_error&) {
    // No thread: the filling takes its pages itself.
  }
#else
  (void)memory;
  (void)bytes;
#endif
}

TPrefault::~TPrefault() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}
