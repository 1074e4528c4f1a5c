# Plays every scenario key script through the real executable in headless mode
# (the checks are play_scenarios'), each with a screenshot.
include(${CMAKE_CURRENT_LIST_DIR}/play_scenarios.cmake)
set(failures 0)
play_scenarios("${EXE}" ON failures)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} scenario(s) failed")
endif()
