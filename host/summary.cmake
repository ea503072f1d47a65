add_library(quorvane_summary STATIC ${CMAKE_CURRENT_LIST_DIR}/design_summary.cpp)
target_include_directories(quorvane_summary PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_summary PUBLIC quorvane_host quorvane_warnings)
