/*
 * Copies the arguments after argv[0] as they are, with no conversion.
 */
#include "sys/program_start.h"

namespace rr::sys {

std::vector<std::string> startProgram(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace rr::sys
