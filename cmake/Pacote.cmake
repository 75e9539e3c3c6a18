# The workstation's Debian package (`cpack -G DEB` in the build folder): the
# program, the start script the menu entry runs (the same start as ./run.sh),
# the office menu entry with its icon, the README and its guides. Nothing goes into a
# working folder and the package runs no script of its own when installed or
# removed, so removing it leaves the shop's data alone.
install(TARGETS lumora RUNTIME DESTINATION bin)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/lumora-loja DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/lumora.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/lumora.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/lumora)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/doc/lumora/docs FILES_MATCHING PATTERN "*.md")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR Lumora)
set(CPACK_PACKAGE_CONTACT Lumora)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Back office and counter of a photo shop with a framing workshop")
set(CPACK_PACKAGE_DESCRIPTION
  "A workstation of the shop: the program works on the SQLite files of its working folder, or on the PostgreSQL server its servidor.ini names.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
# The libraries the program links (Qt's widgets, printing, SQL, SQLite) come
# from dpkg-shlibdeps; the database drivers are Qt plugins, loaded by name,
# and the server's client library is opened at the first connection to a
# server (src/platform/LibPq.h). The documents print with the faces of
# fonts-liberation (src/report/Desenho.h), so that a page is the same on every
# station.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, libpq5, fonts-liberation")
# Qt's own dialogs in Portuguese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)

# `scripts/build.sh pacote`: builds every program the package holds, then
# makes the package (build/lumora_1.0.0_amd64.deb), so that the package never
# misses a program a partial build did not make.
add_custom_target(pacote
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Making the workstation's Debian package"
  VERBATIM)
add_dependencies(pacote lumora lumora-muda)
