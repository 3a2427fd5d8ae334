# Client code for a Wayland protocol, generated at build time by
# wayland-scanner from the protocol's XML description:
#
#   dremo_wayland_protocol(TARGET XML)
#
# compiles the interface tables (private-code: hidden in the program, so two
# libraries that generate the same protocol cannot clash) into TARGET, and
# gives TARGET's sources the header as "wayland/NAME-client-protocol.h",
# NAME being the XML file's name without ".xml". A relative XML path is taken
# from the current source folder.
#
# DREMO_WAYLAND_PROTOCOLS_DIR is where the system's wayland-protocols keep
# their XML (stable/, staging/, unstable/).
include_guard(GLOBAL)

# The module runs once in the whole tree (the guard below): what it finds is
# kept in the cache, so that every folder that includes it sees it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_SCANNER REQUIRED wayland-scanner)
pkg_get_variable(scanner wayland-scanner wayland_scanner)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(protocols wayland-protocols pkgdatadir)
if(NOT scanner OR NOT EXISTS "${scanner}")
  message(FATAL_ERROR "wayland-scanner not found (Debian: libwayland-bin)")
endif()
set(DREMO_WAYLAND_SCANNER "${scanner}" CACHE INTERNAL "wayland-scanner")
set(DREMO_WAYLAND_PROTOCOLS_DIR "${protocols}" CACHE INTERNAL "wayland-protocols' XML folder")

function(dremo_wayland_protocol target xml)
  get_filename_component(xml "${xml}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${xml}")
    message(FATAL_ERROR "Wayland protocol description not found: ${xml}")
  endif()
  get_filename_component(name "${xml}" NAME_WE)
  set(root "${CMAKE_CURRENT_BINARY_DIR}/generated")
  set(header "${root}/wayland/${name}-client-protocol.h")
  set(code "${root}/wayland/${name}-protocol.c")
  file(MAKE_DIRECTORY "${root}/wayland")
  add_custom_command(
    OUTPUT "${header}"
    COMMAND "${DREMO_WAYLAND_SCANNER}" client-header "${xml}" "${header}"
    DEPENDS "${xml}"
    COMMENT "Generating the client header of ${name}"
    VERBATIM)
  add_custom_command(
    OUTPUT "${code}"
    COMMAND "${DREMO_WAYLAND_SCANNER}" private-code "${xml}" "${code}"
    DEPENDS "${xml}"
    COMMENT "Generating the interface tables of ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}" "${code}")
  target_include_directories(${target} PRIVATE "${root}")
endfunction()
