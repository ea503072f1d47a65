# quorvane-cli: the windows' jobs for scripts. The viadefs subcommand comes
# with the via setup dialog's target and joins once both exist.
add_executable(quorvane-cli
  ${CMAKE_CURRENT_LIST_DIR}/cli/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli/drill_command.cpp
)
target_include_directories(quorvane-cli PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane-cli PRIVATE
  quorvane_export_run quorvane_settings quorvane_platform_dbus quorvane_platform_locale
  quorvane_app_paths Qt6::Core quorvane_warnings)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/cli/viadefs_command.cpp AND TARGET quorvane_viadefs_ui)
  target_sources(quorvane-cli PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cli/viadefs_command.cpp)
  target_link_libraries(quorvane-cli PRIVATE quorvane_viadefs_ui)
  target_compile_definitions(quorvane-cli PRIVATE QUORVANE_CLI_VIADEFS)
endif()
