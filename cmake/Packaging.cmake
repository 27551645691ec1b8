# Where `cmake --install` puts the program and its desktop files, and how CPack packs them
# into a Debian package.
include(GNUInstallDirs)

set(GLIMMORA_APP_ID org.glimmora.Glimmora)
set(GLIMMORA_PACKAGE glimmora)
set(GLIMMORA_MAINTAINER "The Glimmora developers <glimmora@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

install(TARGETS glimmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules are opened, never linked: ordinary shared objects, not executable.
install(TARGETS glimmora-window glimmora-portal glimmora-print glimmora-wayland
        LIBRARY DESTINATION ${GLIMMORA_MODULE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The menu entry names the program by the full path it is installed at, made when it is
# installed (cmake --install --prefix, or the package's /usr): KWin lets the program a
# desktop file's Exec names use the interfaces the file asks for (its own screenshot
# interface here), and it looks along no PATH for a bare name.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(installed_program "${CMAKE_INSTALL_BINDIR}/glimmora")
else()
  set(installed_program "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/glimmora")
endif()
install(CODE "
  set(GLIMMORA_PROGRAM \"${installed_program}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/resources/${GLIMMORA_APP_ID}.desktop.in\"
                 \"${PROJECT_BINARY_DIR}/installed/${GLIMMORA_APP_ID}.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"${PROJECT_BINARY_DIR}/installed/${GLIMMORA_APP_ID}.desktop\")
")
install(FILES ${PROJECT_SOURCE_DIR}/resources/${GLIMMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${GLIMMORA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS GLIMMORA_ICON_SIZES)
  install(FILES ${GLIMMORA_ICON_DIR}/${size}x${size}/apps/${GLIMMORA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the Debian changelog go out compressed the way Debian compresses
# them (gzip -9n: no name, no time stamp, so the same text makes the same bytes); the
# copyright file says what the program is licensed under, in Debian's machine-readable
# form.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed "")
foreach(pair IN ITEMS "doc/glimmora.1|glimmora.1.gz" "cmake/debian/changelog|changelog.Debian.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/${target}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
                     COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM}
                             ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/doc/${target}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source}
                     COMMENT "Compressing ${source}" VERBATIM)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/doc/${target})
endforeach()
add_custom_target(glimmora_docs ALL DEPENDS ${compressed})
install(FILES ${PROJECT_BINARY_DIR}/doc/glimmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${GLIMMORA_PACKAGE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${GLIMMORA_PACKAGE})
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
# The first Debian revision of the upstream version; cmake/debian/changelog names the same.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; what it only loads or talks
# to at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the windows are laid out for (the layout's font names resolve to them), and
# the cursor library Qt's X11 platform plugin opens at start-up for the cursor theme.
# The windows' icon is a PNG, which Qt reads without any plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-terminus-otb, libxcursor1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-desktop-portal, qt6-wayland")
# The paint programs the window hands pictures to, in the order it looks for them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, kolourpaint | pinta | gimp | mtpaint | drawing")
include(CPack)
