// Writes the bash completion for ramp-rider to FILE, from the option table
// that --help and the manual page are written from, so it offers exactly the
// options there are, files after a file option and the values of a fixed list.
#include <iostream>
#include <string>

#include "app/option_table.h"
#include "media/output_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rr_completion FILE\n";
    return 2;
  }
  std::string words, fileOptions, otherOptions, valueCases;
  for (const rr::OptionDoc& option : rr::optionTable()) {
    std::string names;
    for (const std::string_view name : {option.name, option.shortName}) {
      if (name.empty()) continue;
      if (!words.empty()) words += ' ';
      words += name;
      if (!names.empty()) names += '|';
      names += name;
    }
    if (option.valueName.empty()) continue;
    // A file name is completed from the disk, a value from a fixed list
    // offered as it is; other values (numbers) have nothing to offer.
    std::string values;
    for (const std::string_view value : rr::optionValues(option.id)) values += (values.empty() ? "" : " ") + std::string(value);
    if (rr::takesFile(option)) fileOptions += (fileOptions.empty() ? "" : "|") + names;
    else if (!values.empty())
      valueCases += "    " + names + ")\n      COMPREPLY=($(compgen -W '" + values + "' -- \"$cur\"))\n      return ;;\n";
    else otherOptions += (otherOptions.empty() ? "" : "|") + names;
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
  text += valueCases;
  if (!otherOptions.empty())
    text += "    " + otherOptions +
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
