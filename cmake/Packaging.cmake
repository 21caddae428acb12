# The Debian package: `cpack -G DEB` in the build directory makes
# quillo_<version>_amd64.deb of what the install rules lay out, under /usr.
# It has no maintainer scripts: dpkg's triggers (of desktop-file-utils, the
# icon theme, man-db) refresh the desktop database, the icon cache and the
# manual's index when the package's files come or go.
set(quillo_debian_dir ${CMAKE_SOURCE_DIR}/packaging/debian)
install(FILES ${quillo_debian_dir}/copyright DESTINATION share/doc/quillo)
install(FILES ${quillo_debian_dir}/quillo.lintian-overrides DESTINATION share/lintian/overrides RENAME quillo)

# The changelog of a package whose version has no Debian revision, compressed
# as the distribution keeps it; its newest entry is this version.
set(quillo_changelog ${quillo_debian_dir}/changelog)
file(STRINGS ${quillo_changelog} quillo_changelog_top LIMIT_COUNT 1)
if(NOT quillo_changelog_top MATCHES "^quillo \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog has no entry for version ${PROJECT_VERSION} at its top")
endif()
set(quillo_changelog_gz ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(
  OUTPUT ${quillo_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E copy ${quillo_changelog} ${CMAKE_BINARY_DIR}/debian/changelog
  COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${quillo_changelog}
  VERBATIM)
add_custom_target(quillo_changelog ALL DEPENDS ${quillo_changelog_gz})
install(FILES ${quillo_changelog_gz} DESTINATION share/doc/quillo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tovren)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "folders of applications, shortcuts and links as desktop widgets")
# Lines of at most 80 characters, under the summary; CPack indents them as
# the control file asks.
set(CPACK_PACKAGE_DESCRIPTION "Quillo gathers launch targets (an installed application, a named shortcut,
a custom link) into named folders and puts each folder on the desktop as a
widget: a grid of icons with no background, where a click opens the slot's
target.

The package has the app (quillo), where folders are made and edited, the
widget host (quillo-widget-host), which places the widgets on the desktop and
brings them back at login, and a command-line companion (quillo-tool).
Folders and icons stay on this computer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillo developers <quillo@tovren.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tovren.com/quillo/)
# The libraries come from dpkg-shlibdeps; what is loaded by name at run time
# is named here: fonts, QML modules, the URL opener, GIO, the SVG plug-ins
# (scalable application icons) and the image-format plug-ins (WebP and TIFF
# pictures imported as icons).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${quillo_install_frameworks})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, fonts-noto-color-emoji, fonts-material-design-icons-iconfont, xdg-utils, libglib2.0-0, libqt6svg6, qt6-image-formats-plugins, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtqml-workerscript")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
