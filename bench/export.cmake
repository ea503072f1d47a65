# The drill export chain in process (time, peak memory); no bus needed.
# Peak memory comes from getrusage, which Windows lacks.
if(WIN32)
  return()
endif()
add_executable(bench_export_chain ${CMAKE_CURRENT_LIST_DIR}/bench_export_chain.cpp)
target_link_libraries(bench_export_chain PRIVATE
  quorvane_export_core quorvane_sim_model quorvane_warnings)

if(QUORVANE_QT)
  # The layer pair table over the bus: run under dbus-run-session.
  add_executable(bench_build_pairs_bus ${CMAKE_CURRENT_LIST_DIR}/bench_build_pairs_bus.cpp)
  target_link_libraries(bench_build_pairs_bus PRIVATE
    quorvane_export_core quorvane_platform_dbus quorvane_test_support quorvane_sim_model
    Qt6::Core quorvane_warnings)
endif()
