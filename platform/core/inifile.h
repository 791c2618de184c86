// A small INI file writer: loads an existing file, keeps its other sections, keys and lines,
// and writes the whole file at once whenever a key is set.
#pragma once

#include <string>
#include <vector>

class TIniFile {
 public:
  // Loads the file when it exists; raises EFOpenError when it exists but cannot be read.
  explicit TIniFile(std::string fileName);

  // Sets the key and writes the file, creating missing folders first; raises EFCreateError
  // when the file cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;

  const std::string& FileName() const { return fileName_; }

 private:
  void UpdateFile() const;
  std::string fileName_;
  std::vector<std::string> lines_;
};
