# The Debian package: `cpack -G DEB` in the build directory makes
# quillo_<version>_amd64.deb of what the install rules lay out, under /usr.
set(quillo_debian_dir ${CMAKE_SOURCE_DIR}/packaging/debian)
install(FILES ${quillo_debian_dir}/copyright DESTINATION share/doc/quillo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tovren)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "folders of applications, shortcuts and links as desktop widgets")
set(CPACK_PACKAGE_DESCRIPTION "Quillo gathers launch targets (an installed application, a named shortcut, \
a custom link) into named folders and puts each folder on the desktop as a widget: a grid of icons with no \
background, where a click opens the slot's target.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillo developers <quillo@tovren.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tovren.com/quillo/)
# The libraries come from dpkg-shlibdeps; what is loaded by name at run time
# (fonts, QML modules, the URL opener, GIO) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${quillo_install_frameworks})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, fonts-noto-color-emoji, fonts-material-design-icons-iconfont, xdg-utils, libglib2.0-0, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtqml-workerscript")
configure_file(${quillo_debian_dir}/postinst ${CMAKE_BINARY_DIR}/debian/postinst @ONLY)
configure_file(${quillo_debian_dir}/postrm ${CMAKE_BINARY_DIR}/debian/postrm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst ${CMAKE_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
