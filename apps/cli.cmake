# The command line's subcommands as plain C++ over the core libraries, so
# that quorvane-cli and the commands' in-process tests build the same code
# and neither pulls in Qt Widgets.
add_library(quorvane_cli_commands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cli/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli/drill_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli/viadefs_command.cpp
)
target_include_directories(quorvane_cli_commands PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_cli_commands PUBLIC
  quorvane_export_run quorvane_settings quorvane_viadefs quorvane_host quorvane_warnings)
add_library(Quorvane::cli_commands ALIAS quorvane_cli_commands)

# quorvane-cli: the windows' jobs for scripts. The same commands on both
# platforms; only the services around them differ.
if(QUORVANE_QT)
  add_executable(quorvane-cli ${CMAKE_CURRENT_LIST_DIR}/cli/main.cpp)
  target_link_libraries(quorvane-cli PRIVATE
    quorvane_cli_commands quorvane_platform_dbus quorvane_platform_locale
    quorvane_app_paths quorvane_run_lock quorvane_stop_signals Qt6::Core quorvane_warnings)
elseif(WIN32)
  add_executable(quorvane-cli ${CMAKE_CURRENT_LIST_DIR}/cli/main_windows.cpp)
  target_link_libraries(quorvane-cli PRIVATE
    quorvane_cli_commands quorvane_platform_com quorvane_platform_windows quorvane_warnings)
endif()
