# Each library and program sees on its include path only its own source
# folder and those of what it links, never a part above it: an include root
# per target in the build folder holds links to exactly those folders, so
# `#include "ui/..."` in the core, or "cli/..." in the window, fails to
# compile. scripts/check-layers checks the finer order inside each part.
set(KORVEX_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# korvex_include_root(TARGET PART...): TARGET and whatever uses it see the
# folders src/PART... (a target's users also see the roots of what it links).
function(korvex_include_root target)
  set(root ${KORVEX_INCLUDE_ROOTS}/${target})
  file(MAKE_DIRECTORY ${root})
  # A part taken off the list since the last configure goes from the root too.
  file(GLOB present RELATIVE ${root} ${root}/*)
  foreach(part ${present})
    if(NOT part IN_LIST ARGN)
      file(REMOVE ${root}/${part})
    endif()
  endforeach()
  foreach(part ${ARGN})
    if(NOT IS_SYMLINK ${root}/${part})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${part} ${root}/${part} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
