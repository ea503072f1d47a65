# The report window of the latest run: Qt widgets and Qt SVG over the plain
if(NOT QUORVANE_QT)
  return()
endif()

# C++ report of export/.
add_library(quorvane_report_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/report_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_window.cpp
)
target_include_directories(quorvane_report_window PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_report_window PUBLIC
  Qt6::Widgets Qt6::SvgWidgets quorvane_export_report quorvane_warnings)
add_library(Quorvane::report_window ALIAS quorvane_report_window)
