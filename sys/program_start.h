#pragma once
// What the program does first on any system: its arguments as UTF-8, and
// standard input and output carrying bytes as they are (a trace or a key
// script on a pipe keeps its "\n" line ends).
#include <string>
#include <vector>

namespace rr::sys {

// The arguments after the program's name.
std::vector<std::string> startProgram(int argc, char** argv);

}  // namespace rr::sys
