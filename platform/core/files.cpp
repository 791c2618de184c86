#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/core/exceptions.h"

void RaiseInOutError(int e, bool writing) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      throw EInOutError(2, "File not found");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV:
      throw EInOutError(5, "Access denied");
    case EMFILE:
    case ENFILE:
      throw EInOutError(4, "Too many open files");
    default:
      if (writing) throw EInOutError(101, "Disk write error");
      throw EInOutError(100, "Disk read error");
  }
}

namespace {

// Opens a file for reading only when it is a regular file: a device or a FIFO would never end
// (or never start), so it is refused at once like a folder, with EISDIR. Opening does not wait
// for a FIFO's writer. Returns the descriptor, or -1 with errno set.
int OpenRegularFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int e = 0;
  if (fstat(fd, &st) != 0) {
    e = errno;
  } else if (!S_ISREG(st.st_mode)) {
    e = EISDIR;
  }
  if (e != 0) {
    ::close(fd);
    errno = e;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

TTextReader::TTextReader(const std::string& fileName) : buffer_(1 << 16) {
  const int fd = OpenRegularFile(fileName);
  if (fd < 0) RaiseInOutError(errno, false);
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    const int e = errno;
    ::close(fd);
    RaiseInOutError(e, false);
  }
}

TTextReader::~TTextReader() {
  if (file_) std::fclose(file_);
}

bool TTextReader::Fill() {
  if (pos_ < end_) return true;
  if (!file_) throw EInOutError(103, "File not open");
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (end_ == 0 && std::ferror(file_)) RaiseInOutError(EIO, false);
  if (atStart_) {
    // A UTF-8 byte-order mark (spreadsheets write one) starts the file, not its first line.
    atStart_ = false;
    if (HasByteOrderMark(buffer_.data(), end_)) pos_ = kByteOrderMarkSize;
    return Fill();
  }
  return end_ > 0;
}

bool TTextReader::Eof() { return !Fill(); }

size_t TTextReader::RestOfLineLength() {
  const off_t start = ::ftello(file_);
  if (start < 0) return 0;
  const int fd = ::fileno(file_);
  std::vector<char> chunk(1 << 16);
  size_t length = 0;
  for (;;) {
    const ssize_t r = ::pread(fd, chunk.data(), chunk.size(), start + static_cast<off_t>(length));
    if (r <= 0) return length;
    const char* b = chunk.data();
    const char* e = b + r;
    const char* p = b;
    while (p < e && *p != '\n' && *p != '\r') ++p;
    length += static_cast<size_t>(p - b);
    if (p < e) return length;
  }
}

void TTextReader::ReadLn(std::string& line) {
  line.clear();
  bool sized = false;
  while (Fill()) {
    const char* b = buffer_.data() + pos_;
    const char* e = buffer_.data() + end_;
    const char* p = b;
    while (p < e && *p != '\n' && *p != '\r') ++p;
    if (p == e && !sized) {
      // A line that runs past the buffer gets room for all of it at once: grown step by step,
      // its last step would hold the old and the new copy, up to three times the line.
      line.reserve(static_cast<size_t>(p - b) + RestOfLineLength());
      sized = true;
    }
    line.append(b, p);
    pos_ += p - b;
    if (p == e) continue;
    const char c = *p;
    ++pos_;
    if (c == '\r' && Fill() && buffer_[pos_] == '\n') ++pos_;
    return;
  }
}

void TTextReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

namespace {

// The temporary file's name: hidden, beside the target, named after it (cut so that the name
// stays within the file system's limit), with a suffix that no other writer uses.
std::string TemporaryName(const std::string& target, unsigned attempt) {
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1, 200);
  static std::atomic<unsigned> counter{0};
  const unsigned long long stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%d-%llx-%x-%u", static_cast<int>(::getpid()),
                stamp & 0xffffffffULL, counter++, attempt);
  return folder + "." + base + suffix;
}

}  // namespace

TReplacementFile::~TReplacementFile() { Discard(); }

void TReplacementFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

int TReplacementFile::Create(const std::string& target) {
  Discard();
  // A link is followed, so the file it names is replaced and the link stays.
  target_ = target;
  if (char* real = ::realpath(target.c_str(), nullptr)) {
    target_ = real;
    std::free(real);
  }
  struct stat st;
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists) {
    // Renaming over a folder, a device or a FIFO would destroy it; none of them is a file.
    if (!S_ISREG(st.st_mode)) return EACCES;
    // A file the user may not write is not replaced either.
    if (::access(target_.c_str(), W_OK) != 0) return errno;
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(target_, attempt);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = name;
      break;
    }
    if (errno != EEXIST) return errno;
  }
  if (fd_ < 0) return EEXIST;
  if (exists) {
    // The new file keeps the old one's permissions, and its owner where the system allows.
    [[maybe_unused]] const int ownerKept = ::fchown(fd_, st.st_uid, st.st_gid);
    ::fchmod(fd_, st.st_mode & 07777);
  }
  return 0;
}

int TReplacementFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return EBADF;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t r = ::write(fd_, p, size);
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += r;
    size -= static_cast<size_t>(r);
  }
  return 0;
}

int TReplacementFile::Commit() {
  if (fd_ < 0) return EBADF;
  int e = 0;
  // Data the disk has not taken yet may still fail to arrive: only a synced file replaces.
  if (::fsync(fd_) != 0) e = errno;
  if (::close(fd_) != 0 && e == 0) e = errno;
  fd_ = -1;
  if (e == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) {
    Discard();
    return e;
  }
  temporary_.clear();
  return 0;
}

TTextWriter::TTextWriter(const std::string& fileName) {
  const int e = file_.Create(fileName);
  // A file that cannot be created because its folder is missing says so.
  if (e == ENOENT) throw EInOutError(3, "Path not found");
  if (e != 0) RaiseInOutError(e, true);
}

void TTextWriter::Flush() {
  const int e = file_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (e != 0) {
    open_ = false;
    RaiseInOutError(e, true);
  }
}

void TTextWriter::Write(const std::string& text) {
  if (!open_) throw EInOutError(103, "File not open");
  buffer_ += text;
  if (buffer_.size() >= (1 << 16)) Flush();
}

void TTextWriter::Close() {
  if (!open_) return;
  Flush();
  open_ = false;
  const int e = file_.Commit();
  if (e != 0) RaiseInOutError(e, true);
}

TFileStream::TFileStream(const std::string& fileName) {
  fd_ = OpenRegularFile(fileName);
  if (fd_ < 0) throw EFOpenError("Unable to open file \"" + fileName + "\"");
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  char* p = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t r = ::read(fd_, p + done, static_cast<size_t>(count - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw EReadError("Stream read error");
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

bool FileExists(const std::string& fileName) {
  struct stat st;
  return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/', dir.size() > 1 ? dir.size() - 2 : 0);
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(dir.substr(0, slash))) {
    return false;
  }
  return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}
