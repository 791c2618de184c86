#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  return end_ > 0;
}

bool TTextReader::Eof() { return !Fill(); }

void TTextReader::ReadLn(std::string& line) {
  line.clear();
  while (Fill()) {
    const char* b = buffer_.data() + pos_;
    const char* e = buffer_.data() + end_;
    const char* p = b;
    while (p < e && *p != '\n' && *p != '\r') ++p;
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

TTextWriter::TTextWriter(const std::string& fileName) {
  file_ = std::fopen(fileName.c_str(), "wb");
  if (!file_) {
    const int e = errno;
    // A file that cannot be created because its folder is missing says so.
    if (e == ENOENT) throw EInOutError(3, "Path not found");
    RaiseInOutError(e, true);
  }
}

TTextWriter::~TTextWriter() {
  if (file_) std::fclose(file_);
}

void TTextWriter::Write(const std::string& text) {
  if (!file_) throw EInOutError(103, "File not open");
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) RaiseInOutError(errno, true);
}

void TTextWriter::Close() {
  if (!file_) return;
  std::FILE* f = file_;
  file_ = nullptr;
  const bool flushed = std::fflush(f) == 0;
  const int e = errno;
  if (std::fclose(f) != 0 || !flushed) RaiseInOutError(flushed ? errno : e, true);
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
