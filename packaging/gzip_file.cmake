# Compresses a file (IN), or what a program prints (FROM_PROGRAM), the way
# Debian wants its manual pages and changelogs: the most compression and no
# name or time stamp inside, so builds repeat. Written whole or not at all.
#   cmake -DIN=file -DOUT=file.gz -P gzip_file.cmake
#   cmake -DFROM_PROGRAM=program [-DRUN_WITH="emulator args"] -DOUT=page.6.gz -P gzip_file.cmake
# RUN_WITH: what runs a cross-built program here (the build's emulator).
find_program(GZIP_PROGRAM gzip REQUIRED)
if(DEFINED FROM_PROGRAM)
  separate_arguments(runWith UNIX_COMMAND "${RUN_WITH}")
  execute_process(COMMAND ${runWith} "${FROM_PROGRAM}" COMMAND ${GZIP_PROGRAM} -9 -n -c
                  OUTPUT_FILE "${OUT}.part" RESULTS_VARIABLE statuses)
else()
  execute_process(COMMAND ${GZIP_PROGRAM} -9 -n -c "${IN}" OUTPUT_FILE "${OUT}.part" RESULTS_VARIABLE statuses)
endif()
foreach(status IN LISTS statuses)
  if(NOT status EQUAL 0)
    file(REMOVE "${OUT}.part")
    message(FATAL_ERROR "${OUT}: ${FROM_PROGRAM}${IN} gave ${statuses}")
  endif()
endforeach()
file(RENAME "${OUT}.part" "${OUT}")
