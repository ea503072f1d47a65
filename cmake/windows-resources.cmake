# What both Windows programs carry in their resources: the icon, made here
# from the one drawing of the mark (apps/quorvane/quorvane.svg), the version
# resource and a manifest, both from the project version.
find_program(QUORVANE_RSVG rsvg-convert REQUIRED)
find_program(QUORVANE_ICOTOOL icotool REQUIRED)

set(QUORVANE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(QUORVANE_ICON ${QUORVANE_GENERATED_DIR}/quorvane.ico)
set(icon_svg ${CMAKE_SOURCE_DIR}/apps/quorvane/quorvane.svg)
# 16 and 32 for title bars, task bar and lists, 48 for Explorer, 256 for its
# large views; the 256 one stays a PNG inside the .ico, as Windows keeps them.
set(icon_pngs)
foreach(size 16 24 32 48 256)
  set(png ${QUORVANE_GENERATED_DIR}/icon/quorvane-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVANE_GENERATED_DIR}/icon
    COMMAND ${QUORVANE_RSVG} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
list(POP_BACK icon_pngs large_png)
add_custom_command(OUTPUT ${QUORVANE_ICON}
  COMMAND ${QUORVANE_ICOTOOL} -c -o ${QUORVANE_ICON} ${icon_pngs} --raw=${large_png}
  DEPENDS ${icon_pngs} ${large_png}
  COMMENT "Making the program icon"
  VERBATIM)
add_custom_target(quorvane_icon DEPENDS ${QUORVANE_ICON})

# The manifest's assembly version has four numbers.
set(QUORVANE_VERSION_QUAD
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${QUORVANE_VERSION_PATCH_OR_ZERO}.0")

# quorvane_windows_resources(<target> <rc file> <manifest template>)
# Compiles the program's resource script, which finds the icon, the version
# header and the configured manifest in the generated folder.
function(quorvane_windows_resources target rc manifest_in)
  get_filename_component(name ${manifest_in} NAME_WE)
  set(manifest ${QUORVANE_GENERATED_DIR}/${name}.exe.manifest)
  configure_file(${manifest_in} ${manifest} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  target_include_directories(${target} PRIVATE ${QUORVANE_GENERATED_DIR} ${CMAKE_SOURCE_DIR})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${QUORVANE_ICON};${manifest};${QUORVANE_GENERATED_DIR}/quorvane_version.h;${CMAKE_SOURCE_DIR}/apps/version_info.rc")
  add_dependencies(${target} quorvane_icon)
endfunction()
