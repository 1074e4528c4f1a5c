# For the checks of a cross build (CROSS_BUILD, e.g. make arm64's build-arm64).
# A cross build not made yet stops a check with "no cross build", which the
# test reports as skipped.

# Sets VARIABLE to the cross build's cached NAME (its objdump, its toolchain file).
function(cross_cache NAME VARIABLE)
  if(EXISTS "${CROSS_BUILD}/CMakeCache.txt")
    file(STRINGS "${CROSS_BUILD}/CMakeCache.txt" entry REGEX "^${NAME}:")
  endif()
  if(NOT entry)
    message(FATAL_ERROR "no cross build: ${CROSS_BUILD} has no ${NAME}")
  endif()
  string(REGEX REPLACE "^[^=]*=" "" entry "${entry}")
  set(${VARIABLE} "${entry}" PARENT_SCOPE)
endfunction()

# Sets RUNNER to run PROGRAM, a path inside the cross build, here: the
# emulator its toolchain file names, then the program.
function(cross_runner PROGRAM)
  cross_cache(CMAKE_TOOLCHAIN_FILE toolchain)
  # A toolchain file given by a relative path is the source tree's.
  cross_cache(CMAKE_HOME_DIRECTORY source)
  get_filename_component(toolchain "${toolchain}" ABSOLUTE BASE_DIR "${source}")
  if(NOT EXISTS "${CROSS_BUILD}/${PROGRAM}")
    message(FATAL_ERROR "no cross build: ${CROSS_BUILD}/${PROGRAM} is not built")
  endif()
  include("${toolchain}")
  set(RUNNER ${CMAKE_CROSSCOMPILING_EMULATOR} "${CROSS_BUILD}/${PROGRAM}" PARENT_SCOPE)
endfunction()
