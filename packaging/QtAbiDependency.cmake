# The Debian dependency that ties the package to the Qt it was built against.
#
# The program includes Qt's private platform headers (qpa/, through
# Qt6::GuiPrivate), whose binary interface may change with any Qt release, so
# the library versions that dpkg-shlibdeps writes (libqt6gui6 (>= 6.2.0)) are
# not enough. Debian's qt6-base marks that interface with a virtual package:
# libqt6core6 provides "qt6-base-abi (= VERSION)", and its own private users
# (libqt6gui6, qt6-wayland) depend on exactly that.
#
# VERSION is read from what the installed package provides, not taken from
# Qt6_VERSION: dpkg resolves the dependency against the Provides field, and
# its value is Debian's to set. On Debian 12 both are 6.4.2, Qt's upstream
# version without the Debian revision (6.4.2+dfsg-10); reading the field keeps
# the pin right also where a distribution marks its builds differently.

# Sets OUT_VAR to "qt6-base-abi (= VERSION)" for the Qt library LIBRARY (the
# file that Qt6::Core was found at), or to "" where the build does not use
# Debian's Qt: no dpkg-query, a library that no package owns (a Qt of one's
# own), or a package that provides no qt6-base-abi.
function(dremo_qt_abi_dependency library out_var)
  set(${out_var} "" PARENT_SCOPE)
  set(no_pin "the package does not pin Qt's binary interface")
  find_program(DREMO_DPKG_QUERY dpkg-query)
  if(NOT DREMO_DPKG_QUERY)
    message(STATUS "No dpkg-query: ${no_pin}")
    return()
  endif()
  execute_process(COMMAND ${DREMO_DPKG_QUERY} -S ${library}
    RESULT_VARIABLE rc OUTPUT_VARIABLE owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  # dpkg-query -S prints "PACKAGE[:ARCH]: PATH".
  if(NOT rc EQUAL 0 OR NOT owner MATCHES "^([a-z0-9][a-z0-9+.-]*(:[a-z0-9-]+)?): /")
    message(STATUS "${library} belongs to no Debian package: ${no_pin}")
    return()
  endif()
  set(package ${CMAKE_MATCH_1})
  execute_process(COMMAND ${DREMO_DPKG_QUERY} -W -f=\${Provides} ${package}
    RESULT_VARIABLE rc OUTPUT_VARIABLE provides ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT provides MATCHES "(^|, )qt6-base-abi \\(= ([^)]+)\\)")
    message(STATUS "${package} provides no qt6-base-abi: ${no_pin}")
    return()
  endif()
  set(dependency "qt6-base-abi (= ${CMAKE_MATCH_2})")
  message(STATUS "Qt's binary interface for the package: ${dependency}, from ${package}")
  set(${out_var} "${dependency}" PARENT_SCOPE)
endfunction()
