# Where `cmake --install` puts the program and its desktop files, and how CPack packs them
# into a Debian package.
include(GNUInstallDirs)

set(GLIMMORA_APP_ID org.glimmora.Glimmora)
set(GLIMMORA_MAINTAINER "The Glimmora developers <glimmora@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

install(TARGETS glimmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/${GLIMMORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${GLIMMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${GLIMMORA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmora)
set(CPACK_PACKAGE_VENDOR "The Glimmora developers")
set(CPACK_PACKAGE_CONTACT "${GLIMMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "capture the screen and work with the picture")
set(CPACK_PACKAGE_DESCRIPTION
"Glimmora grabs the whole screen into a picture, lets you cut a rectangle
out of it, write a line of text onto the cut-out, save it as JPEG or bitmap,
hand it to an image editor or print it. On Wayland desktops it reads the
screen through the desktop portal.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; what it only loads or talks
# to at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the windows are laid out for (the layout's font names resolve to them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-terminus-otb")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-desktop-portal, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, kolourpaint")
include(CPack)
