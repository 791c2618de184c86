// Zero-filled memory for the few big arrays: the grid's values and the map's bitmaps. The kernel
// gives the pages on first touch, in 2 MiB pages where it offers them, so a 150 MB array costs a
// few dozen page faults instead of tens of thousands.
#pragma once

#include <cstddef>

// nullptr when the memory cannot be had.
void* AllocateZeroed(size_t bytes);
// Frees what AllocateZeroed gave for the same number of bytes.
void FreeZeroed(void* memory, size_t bytes);

#include <atomic>
#include <thread>

// A block from AllocateZeroed that frees itself; Data() is nullptr when there was no memory.
class TZeroedBlock {
 public:
  explicit TZeroedBlock(size_t bytes) : data_(AllocateZeroed(bytes)), bytes_(bytes) {}
  ~TZeroedBlock() { FreeZeroed(data_, bytes_); }
  TZeroedBlock(const TZeroedBlock&) = delete;
  TZeroedBlock& operator=(const TZeroedBlock&) = delete;

  unsigned char* Data() const { return static_cast<unsigned char*>(data_); }

 private:
  void* data_;
  size_t bytes_;
};

// Has the kernel give the pages of a fresh AllocateZeroed block on a thread of its own, front to
// back, while the caller goes on (and may write the block meanwhile): the zeroing of the pages
// runs beside the caller's work instead of inside its first writes. The block's contents never
// change. The destructor stops the thread and waits for it; the block must outlive it.
class TPrefault {
 public:
  TPrefault(void* memory, size_t bytes);
  ~TPrefault();
  TPrefault(const TPrefault&) = delete;
  TPrefault& operator=(const TPrefault&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
