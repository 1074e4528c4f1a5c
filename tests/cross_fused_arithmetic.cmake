# A cross build's game and core compute as this machine does: no multiply and
# add fused into one rounding anywhere in their machine code (64-bit ARM's
# fmadd and its kin, scalar or vector). The traces may agree by chance while
# the fused instructions are there; a later course or tone might not.
#   cmake -DCROSS_BUILD=dir -P cross_fused_arithmetic.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/cross_build.cmake)
cross_cache(CMAKE_OBJDUMP objdump)
set(found "")
foreach(file app/ramp-rider hosts/libretro/ramp_rider_libretro.so)
  if(NOT EXISTS "${CROSS_BUILD}/${file}")
    message(FATAL_ERROR "no cross build: ${CROSS_BUILD}/${file} is not built")
  endif()
  execute_process(COMMAND ${objdump} -d -C --no-show-raw-insn "${CROSS_BUILD}/${file}"
                  OUTPUT_VARIABLE code RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${objdump} ${file} gave ${status}")
  endif()
  # Each function's heading, and each fused instruction, in order.
  string(REGEX MATCHALL "\n[0-9a-f]+ <[^\n]*>:|\t(fn?m(add|sub)|fml[as])\t" pieces "${code}")
  set(function "")
  foreach(piece IN LISTS pieces)
    if(piece MATCHES "<(.*)>:")
      set(function "${CMAKE_MATCH_1}")
    elseif(NOT "${file}: ${function}" IN_LIST found)
      list(APPEND found "${file}: ${function}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " found)
  message(FATAL_ERROR "fused multiply-adds in:\n  ${found}")
endif()
