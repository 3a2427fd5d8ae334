# cmake -DSOURCE=DIR -DNAME=dremo-VERSION -DOUT_DIR=DIR -P Dist.cmake
# Writes OUT_DIR/NAME.tar.gz: the files of SOURCE's last commit, below NAME/,
# as git archive gives them (their times that of the commit, so the same
# commit gives the same bytes). Changes not yet committed are not in it: they
# are named, and the tarball is made all the same.
foreach(var SOURCE NAME OUT_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "Dist.cmake: no ${var} given")
  endif()
endforeach()
find_package(Git QUIET)
if(NOT GIT_FOUND)
  message(FATAL_ERROR "dist: git is not installed; the tarball is made from the git work tree")
endif()
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse --show-toplevel
  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(rc EQUAL 0)
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${SOURCE}" source)
endif()
if(NOT rc EQUAL 0 OR NOT top STREQUAL source)
  message(FATAL_ERROR "dist: ${SOURCE} is not the top of a git work tree; "
                      "the tarball is made from its last commit")
endif()
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT changed STREQUAL "")
  message(WARNING "dist: changes not committed are left out of the tarball:\n${changed}")
endif()
set(tarball ${OUT_DIR}/${NAME}.tar.gz)
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} archive --format=tar.gz --prefix=${NAME}/
                        --output=${tarball} HEAD
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${tarball})
  message(FATAL_ERROR "dist: git archive failed (${rc})")
endif()
message(STATUS "dist: ${tarball}")
