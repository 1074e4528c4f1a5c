# Plays every scenario key script through the Windows build under wine and
# checks each trace against the digest the Linux build's trace has
# (traces.sha256), byte for byte; then the trace on standard output and the
# key script from standard input, which Windows would otherwise turn to text
# mode ("\r\n"); then the exports the program makes itself, into a folder
# whose name Windows' local code page cannot hold, against the Linux build's
# (EXE) byte for byte, and the line a missing ffmpeg.exe gives.
# ZIP: the Windows build's zip; PREFIX: wine's folder.
find_program(WINE wine)
if(NOT WINE OR NOT EXISTS "${ZIP}")
  message("SKIP: wine or ${ZIP} is missing (scripts/setup.sh windows; make windows)")
  return()
endif()
file(REMOVE_RECURSE "${OUT}/unzipped")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${OUT}/unzipped")
file(GLOB GAME "${OUT}/unzipped/*/ramp-rider.exe")
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
# One wine server for every run (each would start its own, about a second),
# and wine's own services started by a first run that holds no pipe of ours.
execute_process(COMMAND wineserver -p OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
execute_process(COMMAND "${WINE}" "${GAME}" --version INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
include(${CMAKE_CURRENT_LIST_DIR}/../play_scenarios.cmake)
set(failures 0)
play_scenarios("${WINE};${GAME}" ON failures)

play_piped("${WINE};${GAME}" failures)
set(folder "${OUT}/Ωμέγα 中")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${folder}")
set(run --headless --keys "${DIR}/first_frame.keys" --stop-at 200)
execute_process(COMMAND "${EXE}" ${run} --video "${OUT}/linux.gif" --audio "${OUT}/linux.wav")
execute_process(COMMAND "${WINE}" "${GAME}" ${run} --video "${folder}/run.gif" --audio "${folder}/run.wav"
  RESULT_VARIABLE result ERROR_VARIABLE errors)
foreach(kind gif wav)
  file(SHA256 "${OUT}/linux.${kind}" expected_digest)
  set(digest "")
  if(EXISTS "${folder}/run.${kind}")
    file(SHA256 "${folder}/run.${kind}" digest)
  endif()
  if(NOT result EQUAL 0 OR NOT digest STREQUAL expected_digest)
    message(SEND_ERROR "the .${kind} export: exit ${result}, sha256 '${digest}' (Linux's ${expected_digest}) ${errors}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
set(ENV{PATH} "/usr/bin:/bin")  # no ffmpeg.exe on wine's PATH
execute_process(COMMAND "${WINE}" "${GAME}" ${run} --video "${folder}/run.mp4" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 2 OR NOT errors MATCHES "ffmpeg.exe is not on the PATH" OR EXISTS "${folder}/run.mp4")
  message(SEND_ERROR "an .mp4 without ffmpeg.exe: exit ${result}, '${errors}'")
  math(EXPR failures "${failures} + 1")
endif()
execute_process(COMMAND wineserver -k)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} scenario(s) failed under wine")
endif()
