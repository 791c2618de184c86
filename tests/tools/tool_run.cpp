#include "tests/tools/tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args) {
  TempDir dir;
  std::string command = Quoted(program);
  for (const std::string& a : args) command += " " + Quoted(a);
  command += " 2>" + Quoted(dir.File("err"));
  const int raw = std::system(command.c_str());
  if (raw == -1 || !WIFEXITED(raw)) throw std::runtime_error("cannot run " + command);
  return {WEXITSTATUS(raw), ReadFile(dir.File("err"))};
}

}  // namespace testsupport
