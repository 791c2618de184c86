// Files: a line reader and a writer for text files that raise EInOutError like the runtime's
// text files, and a read-only byte stream that raises EFOpenError when it cannot open.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Builds the EInOutError of an errno value ("File not found", "Access denied", ...).
[[noreturn]] void RaiseInOutError(int errnoValue, bool writing);

// Reads a text file line by line. Lines end at LF, CR LF or a lone CR; the last line needs no
// end. Bytes are taken as they are. Only regular files are read: a folder, device, FIFO or
// socket raises "Access denied" at once.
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
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

// Creates (or replaces) a text file and writes to it.
class TTextWriter {
 public:
  explicit TTextWriter(const std::string& fileName);  // raises EInOutError
  ~TTextWriter();
  TTextWriter(const TTextWriter&) = delete;
  TTextWriter& operator=(const TTextWriter&) = delete;

  void Write(const std::string& text);
  void Close();  // flushes; raises EInOutError when the data cannot be written

 private:
  std::FILE* file_ = nullptr;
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
