# What `cmake --install` puts where, and the Debian package made from it
# (scripts/package). Installed, the programs find their read-only data in
# <prefix>/share/korvex and keep each user's files in that user's folders.
include(GNUInstallDirs)

set(KORVEX_APP_ID org.korvex.Korvex)
set(KORVEX_SHARE ${CMAKE_INSTALL_DATADIR}/korvex)
set(KORVEX_PKG ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

if(KORVEX_BUILD_UI)
  install(TARGETS korvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS korvex-cli korvex-plcsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The language folders: catalogues and the settings every user starts from.
install(DIRECTORY ${KORVEX_DATA_DIR}/Config.Enu ${KORVEX_DATA_DIR}/Config.Chs DESTINATION ${KORVEX_SHARE})
if(TARGET korvex_examples)
  install(FILES ${CMAKE_BINARY_DIR}/bin/examples/conveyor.fpp ${CMAKE_BINARY_DIR}/bin/examples/conveyor_zh.fpp
                ${CMAKE_BINARY_DIR}/bin/examples/conveyor.test
          DESTINATION ${KORVEX_SHARE}/examples)
endif()
# The user guide and its pictures (Help > User Guide opens it).
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/guide.md DESTINATION ${KORVEX_SHARE})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/docs/guide DESTINATION ${KORVEX_SHARE} FILES_MATCHING PATTERN "*.png")

# Desktop integration.
if(KORVEX_BUILD_UI)
  install(FILES ${KORVEX_PKG}/linux/${KORVEX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
install(FILES ${KORVEX_PKG}/linux/${KORVEX_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
configure_file(${KORVEX_PKG}/linux/${KORVEX_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/packaging/${KORVEX_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${KORVEX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${KORVEX_PKG}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${KORVEX_PKG}/icons/${KORVEX_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${KORVEX_PKG}/icons/application-x-korvex-project.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
install(FILES ${KORVEX_PKG}/bash-completion/korvex-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages, compressed as Debian keeps them.
set(KORVEX_MAN_PAGES korvex-cli korvex-plcsim)
if(KORVEX_BUILD_UI)
  list(APPEND KORVEX_MAN_PAGES korvex)
endif()
set(KORVEX_MAN_OUT)
foreach(page ${KORVEX_MAN_PAGES})
  set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/${page}.1 > ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/${page}.1
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND KORVEX_MAN_OUT ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(korvex_man ALL DEPENDS ${KORVEX_MAN_OUT})

# The package's own papers.
set(KORVEX_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${KORVEX_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${KORVEX_PKG}/debian/changelog > ${KORVEX_CHANGELOG}
  DEPENDS ${KORVEX_PKG}/debian/changelog)
add_custom_target(korvex_changelog ALL DEPENDS ${KORVEX_CHANGELOG})
install(FILES ${KORVEX_PKG}/debian/copyright ${KORVEX_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvex)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvex developers")
set(CPACK_PACKAGE_CONTACT "The Korvex developers <packages@korvex.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ladder programming and commissioning tool for small PLCs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Korvex edits ladder programs (contacts, coils and function blocks), the\nI/O map, the PLC configuration, reference comments and watch pages, kept\nin one CRC-checked project file. Over a serial line (Modbus RTU) it\nuploads, downloads, runs and stops the PLC, monitors power flow live and\nsends edits to a running PLC. A simulated PLC (korvex-plcsim) and a\ncommand-line tool (korvex-cli) for scripts come with it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ser2net")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvex.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KORVEX_PKG}/debian/postinst ${KORVEX_PKG}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
