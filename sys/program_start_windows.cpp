// Windows hands main its arguments in the local code page, which cannot hold
// every letter: they are read again in UTF-16 and kept in UTF-8. Text for the
// console goes out in UTF-8 too.
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include "sys/program_start.h"
#include "sys/wide_path.h"

namespace rr::sys {

std::vector<std::string> startProgram(int argc, char** argv) {
  for (int fd = 0; fd < 3; ++fd) ::_setmode(fd, _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return {argv + 1, argv + argc};
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(narrow(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace rr::sys
