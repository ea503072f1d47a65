# The stand-in editor's design model: board files, units and the in-process
# automation objects. Plain C++, so that unit tests use it without a bus.
add_library(quorvane_sim_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/board.cpp
  ${CMAKE_CURRENT_LIST_DIR}/board_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/board_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generator/board_generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_design.cpp
  ${CMAKE_CURRENT_LIST_DIR}/units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/via_import.cpp
)
target_include_directories(quorvane_sim_model PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_sim_model PUBLIC quorvane_host quorvane_platform_files quorvane_warnings)
add_library(Quorvane::sim_model ALIAS quorvane_sim_model)

# Writes generated boards: board-gen --layers N --vias V --seed S [--units U] -o FILE
add_executable(board-gen ${CMAKE_CURRENT_LIST_DIR}/board_gen_main.cpp)
target_link_libraries(board-gen PRIVATE quorvane_sim_model quorvane_warnings)
