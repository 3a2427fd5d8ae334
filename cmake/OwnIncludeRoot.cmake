# A library's include root that holds its own folder and nothing else of the
# tree: a folder of the build tree with one link, named as the library's
# folder is, to that folder. Callers name the folder ("services/Launch.h")
# and reach no other part of the tree through this library.
#   dremo_own_include_root(target)   in the library's own CMakeLists.txt
function(dremo_own_include_root target)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(root "${CMAKE_CURRENT_BINARY_DIR}/include-root")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
