# The export run and its read-back check: plain C++, shared by the window and
# the command line.
add_library(quorvane_export_run STATIC
  ${CMAKE_CURRENT_LIST_DIR}/read_back.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stale_files.cpp
)
target_include_directories(quorvane_export_run PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_export_run PUBLIC quorvane_export_core quorvane_settings
                      quorvane_summary quorvane_host quorvane_warnings)
add_library(Quorvane::export_run ALIAS quorvane_export_run)
