// A small real file system of a chosen kind, made in an image file and mounted through a loop
// device, for behaviours that only that kind shows (a full ext4 disk, ext3 without fallocate,
// copy-on-write). Needs root, as the tests run in CI, and the file system's tools
// (scripts/lib/setup.sh installs them).
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace testsupport {

struct FreeSpace {
  unsigned long long blocks = 0;     // statvfs's f_bfree
  unsigned long long available = 0;  // statvfs's f_bavail
};

class LoopFileSystem {
 public:
  // Makes an image of `megabytes` with mkfs.<type> and mounts it at a folder of its own, so that
  // test processes running side by side never meet. Throws std::runtime_error with the failing
  // command's output.
  LoopFileSystem(const std::string& type, int megabytes);
  // Unmounts, lazily if something still holds it, whatever the test left behind.
  ~LoopFileSystem();
  LoopFileSystem(const LoopFileSystem&) = delete;
  LoopFileSystem& operator=(const LoopFileSystem&) = delete;

  const std::string& Path() const { return mountPoint_; }
  std::string File(const std::string& name) const { return mountPoint_ + "/" + name; }

  // Takes all the free space but `bytes` (to the block), without writing data: the space is
  // held back first, the rest filled, and then the space held back is given free again.
  void FillLeaving(long long bytes) const;
  // The free space once everything written so far is on the disk.
  FreeSpace Free() const;

 private:
  TempDir dir_;  // the image and the mount point
  std::string mountPoint_;
  bool mounted_ = false;
};

// Sets or clears the immutable flag of a file or folder (as chattr +i / -i does): nothing in an
// immutable folder can be made, renamed or removed, not even by root.
void SetImmutable(const std::string& path, bool immutable);

// Makes `copy` a copy of `source` that shares its blocks (as cp makes one by default where the
// file system can); false where it cannot.
bool CopySharingBlocks(const std::string& source, const std::string& copy);

}  // namespace testsupport
