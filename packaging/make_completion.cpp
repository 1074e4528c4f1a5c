// Prints the bash completion for ramp-rider, written from the option table
// like --help and the manual page, so it offers exactly the options there are.
#include <iostream>
#include <string>

#include "app/option_table.h"

int main() {
  std::string words, fileOptions, valueOptions;
  for (const rr::OptionDoc& option : rr::optionTable()) {
    for (const std::string_view name : {option.name, option.shortName}) {
      if (name.empty()) continue;
      if (!words.empty()) words += ' ';
      words += name;
      // A file name is completed from the disk; other values have nothing to offer.
      std::string& list = option.valueName == "FILE" ? fileOptions : valueOptions;
      if (option.valueName.empty()) continue;
      if (!list.empty()) list += '|';
      list += name;
    }
  }
  std::cout << "# bash completion for ramp-rider, written by its build from the option table.\n"
               "_ramp_rider() {\n"
               "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\"\n"
               "  [ \"$COMP_CWORD\" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
               "  case $prev in\n";
  if (!fileOptions.empty())
    std::cout << "    " << fileOptions << ")\n"
              << "      local IFS=$'\\n'  # one file name a line, spaces and all\n"
                 "      compopt -o filenames 2>/dev/null\n"
                 "      COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                 "      return ;;\n";
  if (!valueOptions.empty())
    std::cout << "    " << valueOptions << ")\n"
              << "      COMPREPLY=()\n"
                 "      return ;;\n";
  std::cout << "  esac\n"
               "  COMPREPLY=($(compgen -W '"
            << words
            << "' -- \"$cur\"))\n"
               "}\n"
               "complete -F _ramp_rider ramp-rider\n";
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "rr_completion: cannot write the completion\n";
    return 1;
  }
  return 0;
}
