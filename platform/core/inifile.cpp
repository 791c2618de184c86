/*
 * Keeps an INI file as its list of lines, read whole by the constructor, so that comments, blank
 * lines and unknown lines are written back as they were. ReadString scans the lines for the first
 * matching key in a matching section. WriteString changes or adds one line and at once rewrites
 * the whole file through UpdateFile. A missing file starts empty; read failures become EFOpenError
 * and write failures EFCreateError.
 */
#include "platform/core/inifile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/strings.h"

namespace {

// Section and key names match whatever their ASCII case, as in any ordinary INI file.
bool SameName(const std::string& a, const std::string& b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsSectionLine(const std::string& line, std::string* name) {
  const std::string t = Trim(line);
  // A line such as "[a] x" is no section line, and "[]" gives an empty name.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  if (name) *name = t.substr(1, t.size() - 2);
  return true;
}

bool IsKeyLine(const std::string& line, const std::string& key, std::string* value) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  if (!SameName(Trim(line.substr(0, eq)), key)) return false;
  // The value is kept untrimmed: "k = v" gives " v".
  if (value) *value = line.substr(eq + 1);
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  if (::access(fileName_.c_str(), F_OK) != 0) return;  // a new file
  try {
    TTextReader reader(fileName_);
    std::string line;
    while (!reader.Eof()) {
      reader.ReadLn(line);
      lines_.push_back(line);
    }
  } catch (const EInOutError&) {
    throw EFOpenError("Unable to open file \"" + fileName_ + "\"");
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  bool inSection = false;
  std::string name, value;
  for (const std::string& line : lines_) {
    if (IsSectionLine(line, &name)) {
      // A section named twice is searched in each of its parts, and the first matching key line
      // wins.
      inSection = SameName(name, section);
    } else if (inSection && IsKeyLine(line, key, &value)) {
      return value;
    }
  }
  return defaultValue;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  const std::string entry = key + "=" + value;
  bool inSection = false;
  size_t sectionEnd = lines_.size();  // one past the last key line of the section
  bool found = false;
  std::string name;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (IsSectionLine(lines_[i], &name)) {
      // Writing uses only the first section of that name; a later one of the same name is left
      // alone.
      if (inSection) break;
      inSection = SameName(name, section);
      if (inSection) sectionEnd = i + 1;
    } else if (inSection) {
      if (IsKeyLine(lines_[i], key, nullptr)) {
        // The key keeps the spelling the file gave it.
        lines_[i] = Trim(lines_[i].substr(0, lines_[i].find('='))) + "=" + value;
        found = true;
        break;
      }
      // Blank lines after the last key stay after the new entry, so the gap before the next
      // section is kept.
      if (!Trim(lines_[i]).empty()) sectionEnd = i + 1;
    }
  }
  if (!found) {
    // Either test means the section was found; the entry then goes right after its last non-blank
    // line.
    if (sectionEnd < lines_.size() || inSection) {
      lines_.insert(lines_.begin() + static_cast<long>(sectionEnd), entry);
    } else {
      // A new section is set off by one blank line, unless the file is empty or already ends with
      // a blank line.
      if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
      lines_.push_back("[" + section + "]");
      lines_.push_back(entry);
    }
  }
  UpdateFile();
}

void TIniFile::UpdateFile() const {
  const size_t slash = fileName_.find_last_of('/');
  if (slash != std::string::npos && slash > 0) ForceDirectories(fileName_.substr(0, slash));
  try {
    TTextWriter writer(fileName_);
    for (const std::string& line : lines_) writer.Write(line + "\n");
    writer.Close();
  } catch (const EInOutError&) {
    throw EFCreateError("Unable to create file \"" + fileName_ + "\"");
  }
}
