# Compresses one file the way Debian wants its manual pages and changelogs:
# the most compression and no name or time stamp inside, so builds repeat.
#   cmake -DIN=... -DOUT=....gz -P gzip_file.cmake
find_program(GZIP_PROGRAM gzip REQUIRED)
execute_process(COMMAND ${GZIP_PROGRAM} -9 -n -c "${IN}" OUTPUT_FILE "${OUT}.part" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}.part")
  message(FATAL_ERROR "gzip ${IN}: ${status}")
endif()
file(RENAME "${OUT}.part" "${OUT}")
