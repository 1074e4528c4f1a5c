# Run by CPack on the staged files before it builds the Debian package:
# Debian keeps games' programs in /usr/games (Debian Policy 11.11), while a
# plain `cmake --install` puts the program in bin/ as everywhere else.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${usr}/bin/ramp-rider")
  message(FATAL_ERROR "the staged package has no ${usr}/bin/ramp-rider")
endif()
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/ramp-rider" "${usr}/games/ramp-rider")
file(GLOB left "${usr}/bin/*")
if(left)
  message(FATAL_ERROR "programs left in ${usr}/bin: ${left}")
endif()
file(REMOVE_RECURSE "${usr}/bin")
