# The program's icon rendered at the sizes a desktop shows, once for both
# the icon built into the windows and the hicolor theme of an install.
set(LINTORRA_ICON ${CMAKE_CURRENT_LIST_DIR}/lintorra.svg)
set(LINTORRA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(LINTORRA_ICON_PNG_DIR ${PROJECT_BINARY_DIR}/packaging/icons)  # SIZExSIZE/NAME.png

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(LINTORRA_ICON_PNGS)
foreach(Size ${LINTORRA_ICON_SIZES})
  set(Png ${LINTORRA_ICON_PNG_DIR}/${Size}x${Size}/${LINTORRA_ICON_NAME}.png)
  add_custom_command(
    OUTPUT ${Png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LINTORRA_ICON_PNG_DIR}/${Size}x${Size}
    COMMAND ${RSVG_CONVERT} --width ${Size} --height ${Size} --output ${Png} ${LINTORRA_ICON}
    DEPENDS ${LINTORRA_ICON}
    VERBATIM)
  list(APPEND LINTORRA_ICON_PNGS ${Png})
endforeach()
add_custom_target(lintorra_icons DEPENDS ${LINTORRA_ICON_PNGS})
