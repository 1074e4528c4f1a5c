# Plays every scenario key script through the node build (node JS --headless
# --keys ...) and checks the trace against the digest the native build's
# trace has (traces.sha256), the exit status and the end line; then that a
# PNG screenshot, which this build cannot write, is refused clearly.
find_program(NODE node)
if(NOT NODE OR NOT EXISTS "${JS}")
  message(FATAL_ERROR "node or ${JS} is missing (make web)")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../play_scenarios.cmake)
set(failures 0)
play_scenarios("${NODE};${JS}" OFF failures)

play_piped("${NODE};${JS}" failures)

# No libpng here: a screenshot is refused with its reason and status 2.
execute_process(COMMAND "${NODE}" "${JS}" --headless --keys "${DIR}/no_keys.keys" --screenshot "${OUT}/shot.png"
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 2 OR NOT errors MATCHES "^ramp-rider: .*shot.png.*not available in this build" OR EXISTS "${OUT}/shot.png")
  message(SEND_ERROR "--screenshot: exit ${result} (expected 2), errors '${errors}'")
  math(EXPR failures "${failures} + 1")
endif()
# The node build has only the headless mode, and says so when asked for another.
foreach(mode --window --terminal)
  execute_process(COMMAND "${NODE}" "${JS}" ${mode} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 2 OR NOT errors STREQUAL "ramp-rider: this is the node build, which has only the headless mode\n")
    message(SEND_ERROR "${mode}: exit ${result} (expected 2), errors '${errors}'")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} node build check(s) failed")
endif()
