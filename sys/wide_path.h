#pragma once
// Windows names files in UTF-16; the program keeps every path in UTF-8.
#include <string>
#include <string_view>

namespace rr::sys {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

}  // namespace rr::sys
