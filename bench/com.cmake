# The COM client against layout-sim.exe, run under Wine: calls per via, one
# call's round trip, the run against a bare loop, and the cost per call as
# the board grows. Prints figures; checks nothing.
if(NOT WIN32)
  return()
endif()
add_executable(bench_com_calls ${CMAKE_CURRENT_LIST_DIR}/bench_com_calls.cpp)
target_link_libraries(bench_com_calls PRIVATE
  quorvane_export_run quorvane_com_test_support quorvane_platform_com quorvane_sim_model
  quorvane_test_files quorvane_warnings)
