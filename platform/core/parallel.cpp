/*
 * Every ParallelFor overload ends in the three-argument one, where threads claim parts from a
 * shared atomic counter, the exception of the lowest failing part is kept under a mutex, and it is
 * rethrown after all threads join.
 */
#include "platform/core/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::atomic<int> workersForTesting{0};
}  // namespace

int BulkWorkers() {
  const int forced = workersForTesting.load();
  // A test override wins; hardware_concurrency may report 0, hence the floor of 1.
  if (forced > 0) return forced;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void SetBulkWorkersForTesting(int workers) { workersForTesting.store(std::max(workers, 0)); }

void ParallelFor(int parts, const std::function<void(int)>& body) {
  ParallelFor(parts, [&body](int part, int) { body(part); });
}

void ParallelFor(int parts, const std::function<void(int part, int worker)>& body) {
  ParallelFor(parts, BulkWorkers(), body);
}

void ParallelFor(int parts, int workers, const std::function<void(int part, int worker)>& body) {
  if (parts <= 0) return;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  int failedPart = parts;
  std::exception_ptr failure;
  auto work = [&](int worker) {
    // After a failure no new part is claimed, but parts already running still finish.
    for (int part; !failed.load() && (part = next.fetch_add(1)) < parts;) {
      try {
        body(part, worker);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (part < failedPart) {
          failedPart = part;
          failure = std::current_exception();
        }
        failed.store(true);
      }
    }
  };
  // No more threads than parts: 3 parts on 8 workers run on ids 0 to 2.
  workers = std::clamp(workers, 1, parts);
  std::vector<std::thread> threads;
  try {
    threads.reserve(static_cast<size_t>(workers - 1));
    for (int k = 1; k < workers; ++k) threads.emplace_back(work, k);
  } catch (const std::exception&) {
    // No memory for a thread's state, or no thread: the threads there are share the parts. A
    // start that failed left nothing running.
  }
  // The caller is worker 0, so every part runs even when no extra thread started.
  work(0);
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}
