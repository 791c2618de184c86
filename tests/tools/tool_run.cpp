/*
 * Runs a program through the shell with quoted arguments, capturing standard error in a file of a
 * fresh temporary folder.
 */
#include "tests/tools/tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args) {
  TempDir dir;
  std::string command = ShellQuoted(program);
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  command += " 2>" + ShellQuoted(dir.File("err"));
  const int raw = std::system(command.c_str());
  // A run killed by a signal has no exit status to report.
  if (raw == -1 || !WIFEXITED(raw)) throw std::runtime_error("cannot run " + command);
  return {WEXITSTATUS(raw), ReadFile(dir.File("err"))};
}

}  // namespace testsupport
