# The one-run-at-a-time lock file of the drill export (window and command line).
if(NOT QUORVANE_QT)
  return()
endif()

add_library(quorvane_run_lock STATIC ${CMAKE_CURRENT_LIST_DIR}/run_lock.cpp)
target_include_directories(quorvane_run_lock PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_run_lock PUBLIC Qt6::Core quorvane_host quorvane_warnings)
