// Writes the bash completion for ramp-rider to FILE, from the option table
// that --help and the manual page are written from, so it offers exactly the
// options there are.
#include <iostream>
#include <string>

#include "app/option_table.h"
#include "media/output_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rr_completion FILE\n";
    return 2;
  }
  std::string words, fileOptions, valueOptions;
  for (const rr::OptionDoc& option : rr::optionTable()) {
    for (const std::string_view name : {option.name, option.shortName}) {
      if (name.empty()) continue;
      if (!words.empty()) words += ' ';
      words += name;
      if (option.valueName.empty()) continue;
      // A file name is completed from the disk; other values have nothing to offer.
      std::string& list = option.valueName == "FILE" ? fileOptions : valueOptions;
      if (!list.empty()) list += '|';
      list += name;
    }
  }
  std::string text =
      "# bash completion for ramp-rider, written by its build from the option table.\n"
      "_ramp_rider() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\"\n"
      "  [ \"$COMP_CWORD\" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  case $prev in\n";
  if (!fileOptions.empty())
    text += "    " + fileOptions +
            ")\n"
            "      local IFS=$'\\n'  # one file name a line, spaces and all\n"
            "      compopt -o filenames 2>/dev/null\n"
            "      COMPREPLY=($(compgen -f -- \"$cur\"))\n"
            "      return ;;\n";
  if (!valueOptions.empty())
    text += "    " + valueOptions +
            ")\n"
            "      COMPREPLY=()\n"
            "      return ;;\n";
  text += "  esac\n"
          "  COMPREPLY=($(compgen -W '" +
          words +
          "' -- \"$cur\"))\n"
          "}\n"
          "complete -F _ramp_rider ramp-rider\n";
  if (const std::string error = rr::writeWholeFile(argv[1], text); !error.empty()) {
    std::cerr << "rr_completion: " << error << '\n';
    return 1;
  }
  return 0;
}
