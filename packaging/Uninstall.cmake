# [DESTDIR=DIR] cmake -DMANIFEST=BUILD/install_manifest.txt -P Uninstall.cmake
# Removes every file and link that the manifest lists (cmake --install writes
# one line per file it installed, without the DESTDIR it was given: give the
# same one here). Files already gone are
# named and passed over; the folders are left, since others may share them
# (share/applications, the icon theme's). A manifest line that is not an
# absolute path is refused before anything is removed.
if(NOT DEFINED MANIFEST OR MANIFEST STREQUAL "")
  message(FATAL_ERROR "Uninstall.cmake: no MANIFEST given")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} does not exist: nothing was installed from this build folder "
                      "(or its list was removed); there is nothing to uninstall")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  if(NOT IS_ABSOLUTE "${file}")
    message(FATAL_ERROR "${MANIFEST}: '${file}' is not an absolute path; nothing was removed")
  endif()
endforeach()
set(removed 0)
foreach(file IN LISTS files)
  set(file "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
      message(WARNING "${file} is a folder now, not the file that was installed: left alone")
      continue()
    endif()
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "could not remove ${file}")
    endif()
    message(STATUS "Removed ${file}")
    math(EXPR removed "${removed} + 1")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
endforeach()
message(STATUS "${removed} file(s) removed")
