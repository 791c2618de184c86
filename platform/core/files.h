// Files: a line reader and a writer for text files that raise EInOutError like the runtime's
// text files, a read-only byte stream that raises EFOpenError when it cannot open, and the safe
// replacement of a file that every writer goes through.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Builds the EInOutError of an errno value ("File not found", "Access denied", ...). Running out
// of memory is no file error: ENOMEM raises EOutOfMemory, as everywhere in the program.
[[noreturn]] void RaiseInOutError(int errnoValue, bool writing);

// The UTF-8 byte-order mark (EF BB BF) that some programs write at the start of a text file. It
// is no data: text readers skip it there, and only there.
inline constexpr size_t kByteOrderMarkSize = 3;
inline bool HasByteOrderMark(const char* bytes, size_t size) {
  return size >= kByteOrderMarkSize && bytes[0] == '\xEF' && bytes[1] == '\xBB' &&
         bytes[2] == '\xBF';
}

// Reads a text file line by line. Lines end at LF, CR LF or a lone CR; the last line needs no
// end. Bytes are taken as they are, but for a byte-order mark at the start of the file. Only
// regular files are read: a folder, device, FIFO or socket raises "Access denied" at once.
class TTextReader {
 public:
  explicit TTextReader(const std::string& fileName);  // raises EInOutError
  ~TTextReader();
  TTextReader(const TTextReader&) = delete;
  TTextReader& operator=(const TTextReader&) = delete;

  bool Eof();
  // Reads the next line without its end into `line` (reusing its storage).
  void ReadLn(std::string& line);
  void Close();

 private:
  bool Fill();
  size_t RestOfLineLength();  // bytes after the buffer up to the next line end
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool atStart_ = true;
};

// Whether a file of `size` bytes may be written over in place on a file system of type
// `fileSystemType` (statfs's f_type) with `freeBytes` free. Where overwriting a file's blocks
// takes new ones (btrfs, ZFS, f2fs, bcachefs, and XFS, whose files may share their blocks with
// a copy, as cp makes them), reserving room does not make room for the overwrite, and a full
// disk would stop the write half-way: there the free space must hold the whole new content.
// Elsewhere the reservation alone decides.
bool InPlaceWriteFits(long fileSystemType, unsigned long long freeBytes, unsigned long long size);

// A write past the file-size limit (ulimit -f) would end the program with SIGXFSZ. Ignored, such
// a write fails with EFBIG, and the save is refused as on a full disk. The program calls this
// first, before it writes anything.
void IgnoreFileSizeSignal();

// A file that takes the place of its target only once it is whole: it is written to a temporary
// file in the target's folder, which Commit syncs, closes and renames over the target. Until
// then the target is untouched (a full disk never costs the old file), and the temporary file is
// removed on any failure and when the object goes without a Commit. A target that exists must
// be a regular file the user may write; it keeps its permissions. A link is followed to the file
// it names, which is made when it does not exist yet. Each call answers 0 or the errno value of
// its failure.
//
// Where no file may be made in the folder (no write permission, immutable), or the temporary
// file may not be renamed over the target (another user's file in a sticky folder), but the
// target exists and may be written, Commit writes the target in place, from the data held in
// memory or from the temporary file. Room for all of it is reserved first without changing the
// file, and where overwriting takes new blocks the free space must hold all of it
// (InPlaceWriteFits), as it must where nothing can be reserved (no fallocate): a full disk
// refuses with the old file and the free space as they were. Only the file the save found when
// it began is written: no link is followed to another, and a name that leads to another file
// now is refused with EACCES. A temporary file written in place keeps its name in the folder
// until the target holds all of it, synced. Past that point the old file can still be lost, left
// part new and part old: by an I/O error during the write itself, and by a power cut or a forced
// kill during the write (in a sticky folder the temporary file then still holds the new content).
class TReplacementFile {
 public:
  TReplacementFile() = default;
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  int Create(const std::string& target);
  int Write(const void* data, size_t size);
  int Commit();

 private:
  void Discard();
  int WriteAll(const char* data, size_t size);
  // Writes the new content over the open target in place, from the file `source` or, without
  // one (-1), from memory: room for all of it is reserved first, and until its first byte is
  // written a failure leaves the old file as it was.
  int WriteInPlace(int target, int source);
  // The temporary file may not be renamed over the target: writes its content into the target.
  int CommitInPlaceFrom(int source);
  bool InPlace() const { return temporary_.empty(); }  // an open file without a temporary one
  int folder_ = -1;        // the target's folder, which both names are relative to
  std::string name_;       // the target's name in it
  std::string temporary_;  // the temporary file's name in it
  int fd_ = -1;
  struct stat found_ {};  // the target the save found when it began, when it existed
  std::string pending_;   // in place: the data until the commit
};

// Creates (or replaces) a text file and writes to it. The file replaces an existing one only when
// Close succeeds.
class TTextWriter {
 public:
  explicit TTextWriter(const std::string& fileName);  // raises EInOutError
  TTextWriter(const TTextWriter&) = delete;
  TTextWriter& operator=(const TTextWriter&) = delete;

  void Write(const std::string& text);
  void Close();  // raises EInOutError when the data cannot be written; the old file stays then

 private:
  void Flush();
  TReplacementFile file_;
  std::string buffer_;
  bool open_ = true;
};

// A read-only byte stream of a regular file.
class TFileStream {
 public:
  // Raises EFOpenError naming the path, also for a folder, device, FIFO or socket.
  explicit TFileStream(const std::string& fileName);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  bool HandleValid() const { return fd_ >= 0; }
  int64_t Size() const;
  // Reads up to `count` bytes; returns how many were read (fewer only at the end of the file).
  int64_t Read(void* buffer, int64_t count);

 private:
  int fd_ = -1;
};

bool FileExists(const std::string& fileName);
// Creates the folder and every missing folder above it.
bool ForceDirectories(const std::string& dir);
