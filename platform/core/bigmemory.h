// Zero-filled memory for the few big arrays: the grid's values and the map's bitmaps. The kernel
// gives the pages on first touch, in 2 MiB pages where it offers them, so a 150 MB array costs a
// few dozen page faults instead of tens of thousands.
#pragma once

#include <cstddef>

// nullptr when the memory cannot be had.
void* AllocateZeroed(size_t bytes);
// Frees what AllocateZeroed gave for the same number of bytes.
void FreeZeroed(void* memory, size_t bytes);

#include <thread>

// Has the kernel give the pages of a fresh AllocateZeroed block on a thread of its own while the
// caller fills the block front to back: the zeroing of the pages runs beside the filling instead
// of inside it. The destructor waits for that thread.
class TPrefault {
 public:
  TPrefault(void* memory, size_t bytes);
  ~TPrefault();
  TPrefault(const TPrefault&) = delete;
  TPrefault& operator=(const TPrefault&) = delete;

 private:
  std::thread thread_;
};
