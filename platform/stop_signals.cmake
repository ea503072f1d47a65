# Stop signals (SIGINT, SIGTERM, SIGHUP) as a request the run answers.
if(NOT QUORVANE_QT)
  return()
endif()

add_library(quorvane_stop_signals STATIC ${CMAKE_CURRENT_LIST_DIR}/stop_signals.cpp)
target_include_directories(quorvane_stop_signals PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_stop_signals PUBLIC Qt6::Core quorvane_warnings)
