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

# The named-class runtime is the one shared library of ours that others
# link. The build puts it in its bundle's Frameworks/ as the install does, so
# the plug-in's RUNPATH is the same in both trees. The host's cannot be (its
# bundle is ../Quillo.app in the build, ../lib/quillo/Quillo.app installed):
# it is linked with both and the install keeps the installed one. CMake's own
# way pads the build tree's RUNPATH with empty entries for the install to
# overwrite, and an empty entry makes the loader search the working
# directory. The app and the tool link no library of ours: no RUNPATH.
set(quillo_programs quillo quillo-tool quillo-widget-host)
set(quillo_host_installed_rpath "$ORIGIN/../${quillo_install_frameworks}")
set_target_properties(quillo_object_runtime PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QUILLO_BUNDLE_DIR}/Frameworks)
set_target_properties(QuilloWidget PROPERTIES INSTALL_RPATH "$ORIGIN/../../Frameworks" BUILD_WITH_INSTALL_RPATH ON)
set_target_properties(quillo-widget-host PROPERTIES
  INSTALL_RPATH "$ORIGIN/../Quillo.app/Frameworks:${quillo_host_installed_rpath}"
  BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS ${quillo_programs} RUNTIME DESTINATION bin)
install(TARGETS quillo_object_runtime LIBRARY DESTINATION ${quillo_install_frameworks})
install(TARGETS QuilloWidget LIBRARY DESTINATION ${quillo_install_plugin})
# The installed host keeps its installed RUNPATH only; a stripped install
# (the package) also drops the compilers' notes.
install(CODE "
  set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(RPATH_SET FILE \"\${installed}/bin/quillo-widget-host\" NEW_RPATH \"${quillo_host_installed_rpath}\")
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(elf bin/quillo bin/quillo-tool bin/quillo-widget-host
                ${quillo_install_frameworks}/$<TARGET_FILE_NAME:quillo_object_runtime>
                ${quillo_install_plugin}/$<TARGET_FILE_NAME:QuilloWidget>)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${installed}/\${elf}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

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
# The .quillo export files: the app opens them.
install(FILES ${quillo_desktop_dir}/com.tovren.quillo.mime.xml DESTINATION share/mime/packages)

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
# The bundle's copy, for the window icon where the theme has none (a build
# tree, or an installed tree outside the data directories).
set(quillo_bundle_icon ${QUILLO_BUNDLE_DIR}/AppIcon.png)
add_custom_command(
  OUTPUT ${quillo_bundle_icon}
  COMMAND ${RSVG_CONVERT} --width 256 --height 256 --output ${quillo_bundle_icon} ${quillo_icon_svg}
  DEPENDS ${quillo_icon_svg}
  VERBATIM)
install(FILES ${quillo_bundle_icon} DESTINATION ${QUILLO_INSTALL_BUNDLE_DIR})
add_custom_target(quillo_icons ALL DEPENDS ${quillo_icon_pngs} ${quillo_bundle_icon})

# The manual pages, written in troff in docs/man/ and compressed as the
# distribution keeps them.
find_program(GZIP gzip REQUIRED)
set(quillo_manual_pages)
foreach(program ${quillo_programs})
  set(page_source ${CMAKE_SOURCE_DIR}/docs/man/${program}.1)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${page_source} ${page}
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${page_source}
    VERBATIM)
  list(APPEND quillo_manual_pages ${page}.gz)
  install(FILES ${page}.gz DESTINATION share/man/man1)
endforeach()
add_custom_target(quillo_manual_pages ALL DEPENDS ${quillo_manual_pages})
