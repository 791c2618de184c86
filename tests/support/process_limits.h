// Limits for a piece of a test that the test process itself must not have (in a forked child or
// for a while), and the memory a piece of a test costs.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace testsupport {

struct ChildRun {
  int status = -1;                // the body's result; -1 when the child died otherwise
  long long peakGrowthBytes = 0;  // the child's peak resident memory above its start
  std::string failure;            // why the child could not do its work, as it said (ChildFailure)
};

// The status of a child that could not do its work (ChildFailure).
inline constexpr int kChildFailed = 125;

// In a child of RunInChild: notes why it could not do its work, for the test to show as
// ChildRun::failure. Answers kChildFailed, for the body to return.
int ChildFailure(const std::string& why);

// In a child of RunInChild: whether it can see `path` (stat succeeds), so that a refusal the test
// expects comes from the file itself and not from a folder on the way. When it cannot, notes why.
bool ChildSees(const std::string& path);

// Runs `body` in a forked child and waits for it. With `maxFileBytes` of 0 or more no file may
// grow past that size: SIGXFSZ is ignored, so such a write fails with EFBIG, as on a full disk.
// The child ends with _exit, never running the test process's exit handlers.
ChildRun RunInChild(const std::function<int()>& body, off_t maxFileBytes = -1);

// Runs `body` as RunInChild does, as an ordinary user: a child of root first gives root up (for
// the user nobody), so that permissions bind it as they bind anyone else. Files the child is
// to reach must lie in folders that everyone may search. Where root cannot be given up (a
// container without setgroups), the status is kChildFailed and the failure says so.
ChildRun RunInChildWithoutRoot(const std::function<int()>& body, off_t maxFileBytes = -1);

// Lets this process's address space grow by at most `bytes` from now on, so that an allocation
// past that fails as on a machine out of memory. For forked children (RunInChild).
void LimitAddressSpaceGrowth(long long bytes);

// Lowers this process's file-size limit while it lives, with SIGXFSZ ignored: for code that
// cannot run in a forked child, such as Qt's painting of large images, whose worker threads do
// not survive a fork.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(off_t maxFileBytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

// The peak resident memory that `body` adds to this process, in bytes: the kernel's high-water
// mark, reset to the current size before `body` runs.
long long PeakMemoryGrowth(const std::function<void()>& body);

}  // namespace testsupport

#if defined(__SANITIZE_THREAD__)
#define QUORVANE_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUORVANE_UNDER_TSAN 1
#endif
#endif
#ifndef QUORVANE_UNDER_TSAN
#define QUORVANE_UNDER_TSAN 0
#endif

// Tests of resident memory or of a capped address space are left out of the sanitizer builds,
// AddressSanitizer's and ThreadSanitizer's alike, whose shadow memory and quarantine or history
// make those figures meaningless: `#if !QUORVANE_UNDER_ASAN`.
#if defined(__SANITIZE_ADDRESS__) || QUORVANE_UNDER_TSAN
#define QUORVANE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_UNDER_ASAN 1
#endif
#endif
#ifndef QUORVANE_UNDER_ASAN
#define QUORVANE_UNDER_ASAN 0
#endif

namespace testsupport {

// Bounds on time that tell bounded work from a scan of the whole input stretch under
// ThreadSanitizer, which makes every memory access of the instrumented code many times dearer.
inline constexpr int kTimeScale = QUORVANE_UNDER_TSAN ? 10 : 1;

}  // namespace testsupport
