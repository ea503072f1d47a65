# The main window's state and commands without widgets: shared by the Qt
# window below and the native Windows dialog, so it links no toolkit.
add_library(quorvane_mainwindow_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/latest_report.h
  ${CMAKE_CURRENT_LIST_DIR}/main_presenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_presenter.h
  ${CMAKE_CURRENT_LIST_DIR}/main_view.h
  ${CMAKE_CURRENT_LIST_DIR}/window_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_run.h
)
target_include_directories(quorvane_mainwindow_logic PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_mainwindow_logic PUBLIC
  quorvane_export_run quorvane_summary quorvane_settings quorvane_host quorvane_warnings)
add_library(Quorvane::mainwindow_logic ALIAS quorvane_mainwindow_logic)

if(NOT QUORVANE_QT)
  return()
endif()

# The Qt window: a thin view over the logic above.
add_library(quorvane_mainwindow STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ostrel_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ostrel_main.h
  ${CMAKE_CURRENT_LIST_DIR}/ostrel_main.ui
)
set_target_properties(quorvane_mainwindow PROPERTIES AUTOUIC ON)
target_include_directories(quorvane_mainwindow PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_mainwindow PUBLIC
  Qt6::Widgets quorvane_mainwindow_logic quorvane_report_window quorvane_settings_ui
  quorvane_platform_ui quorvane_app_paths quorvane_warnings)
# The via setup dialog is its own target; the window opens it once it exists.
if(TARGET quorvane_viadefs_ui)
  target_link_libraries(quorvane_mainwindow PUBLIC quorvane_viadefs_ui)
  target_compile_definitions(quorvane_mainwindow PRIVATE QUORVANE_HAVE_VIADEFS_UI)
endif()
add_library(Quorvane::mainwindow ALIAS quorvane_mainwindow)
