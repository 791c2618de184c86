#include "tests/support/process_limits.h"

#include <grp.h>
#include <sys/resource.h>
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

}  // namespace

long long PeakMemoryGrowth(const std::function<void()>& body) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long long start = PeakResidentBytes();
  body();
  return PeakResidentBytes() - start;
}

ChildRun RunInChild(const std::function<int()>& body, off_t maxFileBytes) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    if (maxFileBytes >= 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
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
    std::fflush(nullptr);
    if (::write(pipeFds[1], &growth, sizeof growth) != sizeof growth) status = 123;
    ::_exit(status);
  }
  ::close(pipeFds[1]);
  ChildRun run;
  if (pid < 0) {
    ::close(pipeFds[0]);
    return run;
  }
  long long growth = 0;
  if (::read(pipeFds[0], &growth, sizeof growth) == sizeof growth) run.peakGrowthBytes = growth;
  ::close(pipeFds[0]);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

ChildRun RunInChildWithoutRoot(const std::function<int()>& body, off_t maxFileBytes) {
  return RunInChild(
      [&] {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
          return 124;
        }
        return body();
      },
      maxFileBytes);
}

void LimitAddressSpaceGrowth(long long bytes) {
  const rlim_t limit = static_cast<rlim_t>(StatusBytes("VmSize:") + bytes);
  rlimit r{limit, limit};
  ::setrlimit(RLIMIT_AS, &r);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(off_t maxFileBytes) {
  ::getrlimit(RLIMIT_FSIZE, &previous_);
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = previous_;
  limit.rlim_cur = static_cast<rlim_t>(maxFileBytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &previous_);
  std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace testsupport
