# Plays every scenario with a cross build's executable under its emulator:
# the same checks, and the same kept traces byte for byte, as the native run.
#   cmake -DCROSS_BUILD=dir -DDIR=scenarios -DOUT=dir -P cross_scenarios.cmake
include(${CMAKE_CURRENT_LIST_DIR}/cross_build.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/play_scenarios.cmake)
cross_runner(app/ramp-rider)
set(failures 0)
play_scenarios("${RUNNER}" ON failures)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} scenario(s) failed under ${RUNNER}")
endif()
