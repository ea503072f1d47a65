# Cost of the bus: run under dbus-run-session (see bench_bus_calls.cpp).
if(NOT QUORVANE_QT)
  return()
endif()

add_executable(bench_bus_calls ${CMAKE_CURRENT_LIST_DIR}/bench_bus_calls.cpp)
target_link_libraries(bench_bus_calls PRIVATE
  quorvane_platform_dbus quorvane_test_support quorvane_sim_model Qt6::Core quorvane_warnings)
