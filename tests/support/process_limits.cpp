/*
 * Runs pieces of a test under limits the test process itself must not keep, and measures memory.
 * RunInChild forks, can cap the child's file size, and runs the body. It then writes the child's
 * peak resident growth and any text noted by ChildFailure to a pipe. The parent reads both until
 * end of file, then waits for the exit status. RunInChildWithoutRoot wraps the body so that it
 * first drops to uid and gid 65534. The remaining functions change this process's own limits or
 * read its high-water mark.
 */
#include "tests/support/process_limits.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace testsupport {

namespace {

// A size this process's status gives in KiB ("VmHWM:", "VmSize:"), in bytes.
long long StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long long kib = 0;
  // Reads word by word until one equals `name` and takes the number after it. A missing key gives
  // 0.
  while (status >> key) {
    if (key == name) {
      status >> kib;
      break;
    }
  }
  return kib * 1024;
}

// The peak resident set size so far, in bytes.
long long PeakResidentBytes() { return StatusBytes("VmHWM:"); }

// What a child noted with ChildFailure; only ever set in a forked child.
std::string childFailure;

std::string ErrnoText(int e) {
  return std::string(std::strerror(e)) + " (errno " + std::to_string(e) + ")";
}

}  // namespace

int ChildFailure(const std::string& why) {
  childFailure = why;
  return kChildFailed;
}

bool ChildSees(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return true;
  ChildFailure("the child cannot see " + path + ": " + ErrnoText(errno));
  return false;
}

long long PeakMemoryGrowth(const std::function<void()>& body) {
  // Writing 5 to clear_refs resets the kernel's VmHWM to the current resident size, so only growth
  // from here on counts.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long long start = PeakResidentBytes();
  body();
  return PeakResidentBytes() - start;
}

ChildRun RunInChild(const std::function<int()>& body, off_t maxFileBytes) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  // Flushes stdio before the fork so output still buffered is not written twice, once by each
  // process.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    if (maxFileBytes >= 0) {
      // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
      // child.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
      // Statuses 120, 122 and 123 mean setrlimit failed, the body threw, or the report could not
      // be written.
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(120);
    }
    // The peak starts again from what the child holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long long start = PeakResidentBytes();
    int status = 121;
    try {
      status = body();
    } catch (...) {
      status = 122;
    }
    const long long growth = PeakResidentBytes() - start;
    // _exit skips the stdio flush, so it is done here.
    std::fflush(nullptr);
    // The parent reads in the same order: first the fixed-size growth, then the failure text up to
    // end of file.
    if (::write(pipeFds[1], &growth, sizeof growth) != sizeof growth) status = 123;
    if (!childFailure.empty() &&
        ::write(pipeFds[1], childFailure.data(), childFailure.size()) < 0) {
      status = 123;
    }
    ::_exit(status);
  }
  ::close(pipeFds[1]);
  ChildRun run;
  if (pid < 0) {
    ::close(pipeFds[0]);
    return run;
  }
  long long growth = 0;
  // If the child died before writing, the read comes up short and peakGrowthBytes stays 0.
  if (::read(pipeFds[0], &growth, sizeof growth) == sizeof growth) run.peakGrowthBytes = growth;
  char text[512];
  // End of file comes only once every write end is closed. The parent closed its own end above, so
  // this loop ends when the child exits. It retries on EINTR and gives up on other errors.
  for (ssize_t n; (n = ::read(pipeFds[0], text, sizeof text)) != 0;) {
    if (n > 0) {
      run.failure.append(text, static_cast<size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(pipeFds[0]);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal gives -1.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

ChildRun RunInChildWithoutRoot(const std::function<int()>& body, off_t maxFileBytes) {
  return RunInChild(
      [&] {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0) {
          // The order matters, because after setuid the process could no longer drop its groups or
          // change its gid. The chain stops at the first call that fails and names it.
          const char* step = ::setgroups(0, nullptr) != 0 ? "setgroups"
                             : ::setgid(kNobody) != 0     ? "setgid"
                             : ::setuid(kNobody) != 0     ? "setuid"
                                                          : nullptr;
          if (step) {
            return ChildFailure(std::string("the child could not give up root: ") + step +
                                " failed with " + ErrnoText(errno));
          }
        }
        return body();
      },
      maxFileBytes);
}

void LimitAddressSpaceGrowth(long long bytes) {
  // The cap is the current virtual size plus `bytes`.
  const rlim_t limit = static_cast<rlim_t>(StatusBytes("VmSize:") + bytes);
  rlimit r{limit, limit};
  ::setrlimit(RLIMIT_AS, &r);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(off_t maxFileBytes) {
  ::getrlimit(RLIMIT_FSIZE, &previous_);
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = previous_;
  // Only the soft limit is lowered, so the destructor can raise it again up to the hard limit.
  limit.rlim_cur = static_cast<rlim_t>(maxFileBytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &previous_);
  std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace testsupport
