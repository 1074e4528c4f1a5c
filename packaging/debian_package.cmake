# The Debian package: `cpack` in a configured build folder writes
# ramp-rider_<version>_<arch>.deb there (`make deb` builds one in build-deb/).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ramp-rider)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "RAMP-RIDER developers")
set(CPACK_PACKAGE_CONTACT "${RR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${RR_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION [[
RAMP-RIDER is a small single-player action game. You ride a motorbike along
three roads stacked down the screen, set the throttle one notch at a time,
and take off from a ramp at a speed that carries you over a row of buses.
Every good landing adds a bus to the row; clear nine jumps and ride off the
end of the road to win.

It runs in a window with sound, in a terminal drawn with Unicode characters,
or headless on a virtual clock, and records and replays games as key scripts.
A libretro core plays it in RetroArch, with exact save states and rewind.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_games_dir.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's package is for the machine it was built for (Debian's name
# for its architecture), not for this one.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -q DEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, by their Debian package names (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# --video FILE.mp4 and .mkv run the ffmpeg program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
# The libretro core plays in RetroArch.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS retroarch)
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)
