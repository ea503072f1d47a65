# The Windows platform services: registry store, locale numbers, scratch
# folder, console words and code page, the run lock and the console's stop
# events. A Windows-only fragment starts with the guard below; the COM client
# has a fragment of its own beside this one.
if(NOT WIN32)
  return()
endif()

add_library(quorvane_platform_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_paths_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win_console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win_locale_numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win_run_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win_stop_events.cpp
)
target_include_directories(quorvane_platform_windows PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_platform_windows
  PUBLIC quorvane_host quorvane_platform_files quorvane_number_text quorvane_warnings
  PRIVATE advapi32 shell32)
add_library(Quorvane::platform_windows ALIAS quorvane_platform_windows)
# Windows 7 is the oldest system the registry and locale calls used here know.
target_compile_definitions(quorvane_platform_windows PUBLIC
  _WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
