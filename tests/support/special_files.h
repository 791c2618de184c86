// Files that are not regular files, put where a reader expects one of its files.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

enum class SpecialFile { Fifo, CharacterDevice, Socket };

// Makes `path` (folders created) a FIFO without a writer, a link to /dev/zero, or a bound Unix
// socket.
void MakeSpecialFile(const std::string& path, SpecialFile kind);

std::vector<SpecialFile> AllSpecialFiles();
const char* Name(SpecialFile kind);

}  // namespace testsupport
