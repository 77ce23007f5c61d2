# Facts of the build that the code needs: the version (the project's, the one
# place it is written) and the install layout. Targets that use them link
# lintorra_build_info and include "packaging/Version.h" or
# "packaging/InstallLayout.h".
include(GNUInstallDirs)

# The desktop entry and AppStream name the program by this; it follows the
# home page (Install.cmake) reversed.
set(LINTORRA_APP_ID example.lintorra.Lintorra)
# The icon's name in the hicolor theme, as the desktop entry's Icon= gives it.
set(LINTORRA_ICON_NAME lintorra)
file(RELATIVE_PATH LINTORRA_DESKTOP_ENTRY_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/applications/${LINTORRA_APP_ID}.desktop)
# The user's guide (docs/guide), installed with the pictures it shows.
set(LINTORRA_GUIDE_DIR ${CMAKE_INSTALL_DATADIR}/doc/lintorra/guide)
file(RELATIVE_PATH LINTORRA_GUIDE_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${LINTORRA_GUIDE_DIR}/index.html)
# The program that draws for `lintorra-cli render`, a helper of the package.
set(LINTORRA_RENDERER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/lintorra)
file(RELATIVE_PATH LINTORRA_RENDERER_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${LINTORRA_RENDERER_DIR}/lintorra-render)

set(LINTORRA_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${LINTORRA_GENERATED_DIR}/packaging/Version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.h.in ${LINTORRA_GENERATED_DIR}/packaging/InstallLayout.h @ONLY)
add_library(lintorra_build_info INTERFACE)
target_include_directories(lintorra_build_info INTERFACE ${LINTORRA_GENERATED_DIR})
