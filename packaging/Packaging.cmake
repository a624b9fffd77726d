# What the installed program brings besides its file: the menu entry, the icon, the software-centre metadata with
# its screenshots and the manual page; and the Debian package that carries them (scripts/package.sh builds it).
include(GNUInstallDirs)

# The component id of the software-centre metadata (and the name of the menu entry; a placeholder until the project
# has a home of its own, which is also why the metadata names no web site) and the licence.
set(PRIZEDRAW_APP_ID "org.example.prizedraw" CACHE STRING "Reverse-DNS id of the desktop entry and metadata")
set(PRIZEDRAW_LICENSE "GPL-3.0-or-later")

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

# Each package carries the copyright file and the changelog (kept by hand in packaging/, compressed without a time
# stamp).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${GZIP} -9n -c ${PACKAGING_DIR}/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   DEPENDS ${PACKAGING_DIR}/changelog VERBATIM)
add_custom_target(prizedraw_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
foreach(component prizedraw camera)
  set(package prizedraw)
  if(component STREQUAL camera)
    set(package prizedraw-camera)
  endif()
  install(FILES ${PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

# The Debian packages: prizedraw, and prizedraw-camera with the camera module, which prizedraw recommends, so that a
# counter PC without a camera need not carry Qt Multimedia and GStreamer. Their dependencies are read from the
# libraries each one links (dpkg-shlibdeps); what the program only loads at run time is named here: the Chinese font,
# Qt's own Chinese texts and the libraries it opens at their first use rather than at its start (sound, the shared
# winners database, spreadsheets); for the camera module, GStreamer's plugins for V4L2 cameras. (The shared winners
# database links libpq itself, so it needs no Qt driver.)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME prizedraw)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Prize Draw developers")
set(CPACK_PACKAGE_CONTACT "The Prize Draw developers <prizedraw@example.org>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL prizedraw camera)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS OFF)
# The synopsis is the first line of each description, the body follows it (CPack indents it and marks blank lines).
set(CPACK_DEBIAN_PRIZEDRAW_PACKAGE_NAME prizedraw)
set(CPACK_DEBIAN_PRIZEDRAW_DESCRIPTION "prize-draw console for shop promotions, weddings and meetings
The operator prepares a draw on a small settings console and runs it full
screen on a projector or a second display: a number draw, a prize wheel, egg
smashing, dice, poker, or a photo sign-in with a photo draw.

Winners type their phone number on an on-screen keypad, a redemption desk
records who collected each prize, and every number and photo draw keeps a
record that anyone can check again with prizedraw --verify. Several stations
can share one winners database on a PostgreSQL server.

Guests of the photo modes sign in with a camera (package prizedraw-camera) or
from their own phones over the local network.")
set(CPACK_DEBIAN_PRIZEDRAW_PACKAGE_DEPENDS
    "fonts-wqy-microhei, qt6-translations-l10n, \
libsdl2-2.0-0 (>= 2.0.12), libsdl2-mixer-2.0-0 (>= 2.6.0), libpq5 (>= 9.0~), libzip4 (>= 1.0), \
libfreexl1 (>= 1.0), libxlsxwriter4 (>= 1.1.4)")
set(CPACK_DEBIAN_PRIZEDRAW_PACKAGE_RECOMMENDS prizedraw-camera)
set(CPACK_DEBIAN_PRIZEDRAW_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_CAMERA_PACKAGE_NAME prizedraw-camera)
set(CPACK_DEBIAN_CAMERA_DESCRIPTION "camera module of the prize-draw console
The photo sign-in of prizedraw photographs its guests with a camera of the
machine through this module, which brings Qt Multimedia and GStreamer's
plugins for V4L2 cameras. Without it the photo modes sign guests in from
their own phones, and the sign-in screen shows its no-camera card.")
set(CPACK_DEBIAN_CAMERA_PACKAGE_DEPENDS
    "prizedraw (= ${PROJECT_VERSION}), gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_CAMERA_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
