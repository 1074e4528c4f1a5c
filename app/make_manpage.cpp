// Prints the manual page, written from the option table, for the build to install.
#include <iostream>

#include "app/option_table.h"

int main() {
  rr::writeManPage(std::cout, RR_VERSION);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "rr_manpage: cannot write the manual page\n";
    return 1;
  }
  return 0;
}
