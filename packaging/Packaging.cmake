# What the installed program brings besides its file: the menu entry, the icon, the software-centre metadata with
# its screenshots and the manual page; and the Debian package that carries them (scripts/package.sh builds it).
include(GNUInstallDirs)

# The component id of the software-centre metadata (and the name of the menu entry), the project's web site, where
# the screenshots shipped in /usr/share/prizedraw/screenshots are also published, and the licence.
set(PRIZEDRAW_APP_ID "org.example.prizedraw" CACHE STRING "Reverse-DNS id of the desktop entry and metadata")
set(PRIZEDRAW_WEBSITE "https://prizedraw.example.org" CACHE STRING "Home page; screenshots under /screenshots/")
set(PRIZEDRAW_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence expression of the program")

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
configure_file(${PACKAGING_DIR}/prizedraw.desktop.in ${CMAKE_BINARY_DIR}/packaging/${PRIZEDRAW_APP_ID}.desktop @ONLY)
configure_file(${PACKAGING_DIR}/prizedraw.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${PRIZEDRAW_APP_ID}.metainfo.xml @ONLY)
configure_file(${PACKAGING_DIR}/prizedraw.1.in ${CMAKE_BINARY_DIR}/packaging/prizedraw.1 @ONLY)

install(FILES ${CMAKE_BINARY_DIR}/packaging/${PRIZEDRAW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PRIZEDRAW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/pictures/icon/prizedraw_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME prizedraw.png)
endforeach()
install(FILES ${PACKAGING_DIR}/screenshots/console.png ${PACKAGING_DIR}/screenshots/wheel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/prizedraw/screenshots)

# Manual pages go compressed, without a time stamp in the archive.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/prizedraw.1.gz
                   COMMAND ${GZIP} -9nf -k ${CMAKE_BINARY_DIR}/packaging/prizedraw.1
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/prizedraw.1 VERBATIM)
add_custom_target(prizedraw_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/prizedraw.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/prizedraw.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. Its dependencies are read from the libraries the program links (dpkg-shlibdeps); what it only
# loads at run time is named here: GStreamer's plugins for V4L2 cameras, the Chinese font, Qt's own Chinese texts, and
# the libraries it opens at their first use rather than at its start (sound, the shared winners database, spreadsheets).
# (The shared winners database links libpq itself, so it needs no Qt driver.)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME prizedraw)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Prize Draw developers")
set(CPACK_PACKAGE_CONTACT "The Prize Draw developers <prizedraw@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prize-draw console for shop promotions, weddings and meetings")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "prize-draw console for shop promotions, weddings and meetings
 The operator prepares a draw on a small settings console and runs it full
 screen on a projector or a second display: a number draw, a prize wheel, egg
 smashing, dice, poker, or a photo sign-in with a photo draw. Winners type
 their phone number on an on-screen keypad, a redemption desk records who
 collected each prize, and every number and photo draw keeps a record that
 prizedraw --verify checks again.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PRIZEDRAW_WEBSITE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-wqy-microhei, qt6-translations-l10n, \
libsdl2-2.0-0 (>= 2.0.12), libsdl2-mixer-2.0-0 (>= 2.6.0), libpq5 (>= 9.0~), libzip4 (>= 1.0), \
libfreexl1 (>= 1.0), libxlsxwriter4 (>= 1.1.4)")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# The tool that takes the screenshots above (packaging/make-screenshots.sh builds and runs it).
option(PRIZEDRAW_SCREENSHOT_TOOL "Build the tool that takes the package's screenshots" OFF)
if(PRIZEDRAW_SCREENSHOT_TOOL)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(screenshot-tool ${PACKAGING_DIR}/screenshots/ScreenshotTool.cpp)
  target_link_libraries(screenshot-tool PRIVATE prizedraw_core Qt6::Test)
endif()
