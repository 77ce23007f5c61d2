# What `cmake --install` puts where (GNU install directories): the two
# programs, their manual pages, and for the desktop program its menu entry,
# icons and AppStream metadata; the web page; the Debian copyright and
# changelog files.

# Facts the packaging files share with the code and with each other.
set(LINTORRA_RELEASE_DATE 2026-12-10)  # of the version in project(); the manual pages and the changelog show it
set(LINTORRA_DEVELOPER "Lintorra developers")
set(LINTORRA_HOMEPAGE "https://lintorra.example" CACHE STRING "Home page of the project, where its screenshots are")
set(LINTORRA_MAINTAINER "Lintorra developers <maintainers@lintorra.example>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
string(SUBSTRING ${LINTORRA_RELEASE_DATE} 0 4 LINTORRA_RELEASE_YEAR)
execute_process(COMMAND date -u -R -d ${LINTORRA_RELEASE_DATE} OUTPUT_VARIABLE LINTORRA_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(LINTORRA_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
find_program(GZIP_PROGRAM gzip REQUIRED)

# Manual pages and the changelog are installed compressed, as Debian wants
# them; -n keeps the package the same from build to build.
function(lintorra_gzip_file Source Compressed)
  add_custom_command(
    OUTPUT ${Compressed}
    COMMAND ${GZIP_PROGRAM} -9n -c ${Source} > ${Compressed}
    DEPENDS ${Source}
    VERBATIM)
endfunction()

# A stripped install (the package's) also drops the compilers' notes of
# themselves, as Debian's packaging tools do.
function(lintorra_install_program Target Folder)
  install(TARGETS ${Target} RUNTIME DESTINATION ${Folder})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${Folder}/$<TARGET_FILE_NAME:${Target}>\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endfunction()

function(lintorra_man_page Name)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${Name}.1.in ${LINTORRA_PACKAGING_DIR}/${Name}.1 @ONLY)
  lintorra_gzip_file(${LINTORRA_PACKAGING_DIR}/${Name}.1 ${LINTORRA_PACKAGING_DIR}/${Name}.1.gz)
  install(FILES ${LINTORRA_PACKAGING_DIR}/${Name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(LINTORRA_PACKAGING_OUTPUTS ${LINTORRA_PACKAGING_OUTPUTS} ${LINTORRA_PACKAGING_DIR}/${Name}.1.gz PARENT_SCOPE)
endfunction()

set(LINTORRA_PACKAGING_OUTPUTS)
lintorra_install_program(lintorra-cli ${CMAKE_INSTALL_BINDIR})
lintorra_install_program(lintorra-render ${LINTORRA_RENDERER_DIR})
lintorra_man_page(lintorra-cli)

configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${LINTORRA_PACKAGING_DIR}/changelog @ONLY)
lintorra_gzip_file(${LINTORRA_PACKAGING_DIR}/changelog ${LINTORRA_PACKAGING_DIR}/changelog.gz)
list(APPEND LINTORRA_PACKAGING_OUTPUTS ${LINTORRA_PACKAGING_DIR}/changelog.gz)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${LINTORRA_PACKAGING_DIR}/copyright @ONLY)
install(FILES ${LINTORRA_PACKAGING_DIR}/copyright ${LINTORRA_PACKAGING_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lintorra)

if(LINTORRA_UI)
  lintorra_install_program(lintorra ${CMAKE_INSTALL_BINDIR})
  lintorra_man_page(lintorra)

  # The file name is what tells the program it runs from an install
  # (packaging/InstallLayout.h).
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintorra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          RENAME ${LINTORRA_APP_ID}.desktop)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/lintorra.metainfo.xml.in
                 ${LINTORRA_PACKAGING_DIR}/${LINTORRA_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${LINTORRA_PACKAGING_DIR}/${LINTORRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon: the drawing itself, and the sizes a menu shows rendered from it
  # (packaging/Icons.cmake).
  set(LINTORRA_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${LINTORRA_ICON} DESTINATION ${LINTORRA_ICON_DIR}/scalable/apps RENAME ${LINTORRA_ICON_NAME}.svg)
  foreach(Size ${LINTORRA_ICON_SIZES})
    install(FILES ${LINTORRA_ICON_PNG_DIR}/${Size}x${Size}/${LINTORRA_ICON_NAME}.png
            DESTINATION ${LINTORRA_ICON_DIR}/${Size}x${Size}/apps)
  endforeach()
endif()

# The user's guide in Japanese, beside the pictures of the window it shows.
if(LINTORRA_UI)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/guide/index.html DESTINATION ${LINTORRA_GUIDE_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/main-window.png ${PROJECT_SOURCE_DIR}/docs/main-window-run.png
                ${PROJECT_SOURCE_DIR}/docs/settings-individual.png ${PROJECT_SOURCE_DIR}/docs/settings-combination.png
                ${PROJECT_SOURCE_DIR}/docs/pens-window.png ${PROJECT_SOURCE_DIR}/docs/dry-run-window.png
                ${PROJECT_SOURCE_DIR}/docs/result-window.png DESTINATION ${LINTORRA_GUIDE_DIR}/..)
endif()

# The web page (scripts/web builds it), for the offices' Windows and Mac PCs:
# opened from the installed folder or copied to a share.
set(LINTORRA_WEB_PAGE "" CACHE FILEPATH "lintorra.html of the WebAssembly build, installed when given")
if(LINTORRA_WEB_PAGE)
  install(FILES ${LINTORRA_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintorra)
endif()

add_custom_target(lintorra_packaging_files ALL DEPENDS ${LINTORRA_PACKAGING_OUTPUTS})
if(LINTORRA_UI)
  add_dependencies(lintorra_packaging_files lintorra_icons)
endif()
