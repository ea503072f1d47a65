add_library(quorvane_export_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/layer_pairs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drill_tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drill_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_replace.cpp
)
target_include_directories(quorvane_export_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_export_core PUBLIC
  quorvane_host quorvane_settings quorvane_number_text quorvane_platform_files quorvane_warnings)
# Coordinates are rounded as v * 1000 + 0.0005 in two steps; a fused
# multiply-add would round once and move values that sit on a boundary.
target_compile_options(quorvane_export_core PRIVATE -ffp-contract=off)
add_library(Quorvane::export_core ALIAS quorvane_export_core)
