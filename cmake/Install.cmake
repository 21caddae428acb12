# Install rules: the programs in bin/, the app bundle in lib/quillo/Quillo.app
# (with the named-class runtime in its Frameworks/), and the desktop entries,
# metainfo and icons in share/. Every RUNPATH is relative to its file
# ($ORIGIN) and the programs find the bundle relative to themselves, so an
# installed tree works wherever it is moved.
set(QUILLO_INSTALL_BUNDLE_DIR lib/quillo/Quillo.app)
set(quillo_install_frameworks ${QUILLO_INSTALL_BUNDLE_DIR}/Frameworks)
set(quillo_install_plugin ${QUILLO_INSTALL_BUNDLE_DIR}/PlugIns/QuilloWidget.appex)

# Where the programs of an installed tree find their bundle.
file(RELATIVE_PATH quillo_installed_bundle_from_programs /prefix/bin /prefix/${QUILLO_INSTALL_BUNDLE_DIR})
target_compile_definitions(quillo_platform_core PRIVATE
  QUILLO_INSTALLED_BUNDLE_FROM_PROGRAMS="${quillo_installed_bundle_from_programs}")

set(quillo_programs quillo quillo-tool quillo-widget-host)
set_target_properties(${quillo_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/../${quillo_install_frameworks}")
set_target_properties(QuilloWidget PROPERTIES INSTALL_RPATH "$ORIGIN/../../Frameworks")
install(TARGETS ${quillo_programs} RUNTIME DESTINATION bin)
install(TARGETS quillo_object_runtime LIBRARY DESTINATION ${quillo_install_frameworks})
install(TARGETS QuilloWidget LIBRARY DESTINATION ${quillo_install_plugin})

# The bundles' property lists, and the catalog with the icons the build drew.
install(FILES ${QUILLO_BUNDLE_DIR}/Info.plist ${QUILLO_BUNDLE_DIR}/Entitlements.plist
        DESTINATION ${QUILLO_INSTALL_BUNDLE_DIR})
install(FILES ${QUILLO_WIDGET_BUNDLE_DIR}/Info.plist ${QUILLO_WIDGET_BUNDLE_DIR}/Entitlements.plist
        DESTINATION ${quillo_install_plugin})
install(DIRECTORY ${QUILLO_BUNDLE_DIR}/AppCatalog DESTINATION ${QUILLO_INSTALL_BUNDLE_DIR})

# The desktop's view of the app and the host.
set(quillo_desktop_dir ${CMAKE_SOURCE_DIR}/desktop)
install(FILES ${quillo_desktop_dir}/com.tovren.quillo.desktop ${quillo_desktop_dir}/com.tovren.quillo.widgethost.desktop
        DESTINATION share/applications)
configure_file(${quillo_desktop_dir}/com.tovren.quillo.metainfo.xml
               ${CMAKE_BINARY_DIR}/desktop/com.tovren.quillo.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/com.tovren.quillo.metainfo.xml DESTINATION share/metainfo)

# The app icon: the project's drawing, and the theme's bitmap sizes made from it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(quillo_icon_svg ${quillo_desktop_dir}/icons/com.tovren.quillo.svg)
install(FILES ${quillo_icon_svg} DESTINATION share/icons/hicolor/scalable/apps)
set(quillo_icon_pngs)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${CMAKE_BINARY_DIR}/desktop/hicolor/${size}x${size}/apps/com.tovren.quillo.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop/hicolor/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${quillo_icon_svg}
    DEPENDS ${quillo_icon_svg}
    VERBATIM)
  list(APPEND quillo_icon_pngs ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(quillo_icons ALL DEPENDS ${quillo_icon_pngs})
