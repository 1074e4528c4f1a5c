# Writes the header with the version text the program prints: the release and,
# when the sources are a git checkout of their own, the commit
# ("1.0.0 (git abc1234)", "-dirty" when files differ from it). Run at every
# build so a new commit shows without configuring again; the header is
# rewritten only when its text changes, so nothing is rebuilt for nothing.
#   cmake -DSOURCE_DIR=... -DVERSION=... -DOUT=.../rr_version.h -P version_header.cmake
set(text "${VERSION}")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top RESULT_VARIABLE topStatus OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # A source tarball unpacked inside some other checkout is not that checkout's commit.
  if(topStatus EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(topStatus EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short=7 HEAD
                    OUTPUT_VARIABLE commit RESULT_VARIABLE commitStatus OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commitStatus EQUAL 0 AND commit)
      execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                      OUTPUT_VARIABLE changes ERROR_QUIET)
      if(changes)
        string(APPEND commit "-dirty")
      endif()
      set(text "${VERSION} (git ${commit})")
    endif()
  endif()
endif()
set(header "// Written by the build: the version text ramp-rider --version prints.\n#define RR_VERSION_TEXT \"${text}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL header)
  file(WRITE "${OUT}.part" "${header}")
  file(RENAME "${OUT}.part" "${OUT}")
endif()
