// A temporary folder removed with everything in it when the object goes.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + name.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// Writes `bytes` to a file, creating missing folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

// `s` as one word of a shell command line, whatever it holds.
std::string ShellQuoted(const std::string& s);

}  // namespace testsupport
