# Copies the per-language settings and catalogue folders beside the executables,
# where the program looks for them at run time.
set(KORVEX_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/data)
file(GLOB_RECURSE KORVEX_DATA_FILES CONFIGURE_DEPENDS ${KORVEX_DATA_DIR}/Config.*/*)
set(KORVEX_DATA_STAMP ${CMAKE_BINARY_DIR}/data.stamp)
add_custom_command(
  OUTPUT ${KORVEX_DATA_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KORVEX_DATA_DIR}/Config.Enu ${CMAKE_BINARY_DIR}/bin/Config.Enu
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KORVEX_DATA_DIR}/Config.Chs ${CMAKE_BINARY_DIR}/bin/Config.Chs
  COMMAND ${CMAKE_COMMAND} -E touch ${KORVEX_DATA_STAMP}
  DEPENDS ${KORVEX_DATA_FILES}
  COMMENT "Copying language folders beside the executables")
add_custom_target(korvex_data ALL DEPENDS ${KORVEX_DATA_STAMP})
