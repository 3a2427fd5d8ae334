# The time of a reproducible build (see reproducible-builds.org's
# SOURCE_DATE_EPOCH): the variable as the environment gives it, else the time
# of the source tree's last commit, else the release date at 00:00 UTC.
# Build tools that embed times (rcc's file times) and CPack's file times in
# the package use it, so two builds of one commit give the same bytes.

# Seconds since 1970-01-01 00:00 UTC of DATE (YYYY-MM-DD), by the civil
# calendar's day count (March-based years, so the leap day comes last).
function(dremo_epoch_of_date date out_var)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "dremo: '${date}' is not a date of the form YYYY-MM-DD")
  endif()
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "1${CMAKE_MATCH_2} - 100")
  math(EXPR day "1${CMAKE_MATCH_3} - 100")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${out_var} ${seconds} PARENT_SCOPE)
endfunction()

# The time of the last commit, when SOURCE_DIR is the top of a git work tree
# (not a copy of the sources that lies inside some other repository).
function(dremo_last_commit_time source_dir out_var)
  set(${out_var} "" PARENT_SCOPE)
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    return()
  endif()
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${source_dir}" source)
  if(NOT top STREQUAL source)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} log -1 --format=%ct
    OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND time MATCHES "^[0-9]+$")
    set(${out_var} ${time} PARENT_SCOPE)
  endif()
endfunction()

function(dremo_source_date_epoch release_date out_var)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR
        "dremo: SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a number of seconds")
    endif()
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  else()
    dremo_last_commit_time(${PROJECT_SOURCE_DIR} epoch)
    if(epoch STREQUAL "")
      dremo_epoch_of_date(${release_date} epoch)
    endif()
  endif()
  set(${out_var} ${epoch} PARENT_SCOPE)
endfunction()

# DATE (YYYY-MM-DD) at 00:00 UTC in the form of a Debian changelog's trailer
# (RFC 5322), e.g. "Tue, 22 Dec 2026 00:00:00 +0000".
function(dremo_changelog_date date out_var)
  dremo_epoch_of_date(${date} seconds)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${seconds})
  string(TIMESTAMP text "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
