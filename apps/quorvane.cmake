if(NOT QUORVANE_QT)
  return()
endif()

add_executable(quorvane ${CMAKE_CURRENT_LIST_DIR}/quorvane_main.cpp)
target_link_libraries(quorvane PRIVATE
  quorvane_mainwindow quorvane_platform_dbus quorvane_platform_locale quorvane_platform_ui
  quorvane_app_paths quorvane_run_lock quorvane_stop_signals quorvane_warnings)
