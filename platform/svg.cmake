# The report's pictures as PNG files, through Qt SVG.
if(NOT QUORVANE_QT)
  return()
endif()

add_library(quorvane_platform_svg STATIC ${CMAKE_CURRENT_LIST_DIR}/svg_png.cpp)
target_include_directories(quorvane_platform_svg PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_platform_svg PUBLIC Qt6::Gui Qt6::Svg quorvane_warnings)
add_library(Quorvane::platform_svg ALIAS quorvane_platform_svg)
