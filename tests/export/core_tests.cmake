quorvane_add_test(NAME test_drill_tools
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drill_tools.cpp
  LIBS quorvane_export_core GTest::gtest_main)

# One suite on both platforms; the full disk made with the POSIX file size
# limit joins it where that exists.
quorvane_add_test(NAME test_drill_writer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drill_writer.cpp
  LIBS quorvane_export_core quorvane_number_text quorvane_test_locale GTest::gtest_main)
if(NOT WIN32)
  target_sources(test_drill_writer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_drill_writer_disk_full.cpp)
endif()

quorvane_add_test(NAME test_layer_pairs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_layer_pairs.cpp
  LIBS quorvane_export_core quorvane_sim_model GTest::gtest_main)

quorvane_add_test(NAME test_export_bus
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_export_bus.cpp
  LIBS quorvane_export_core quorvane_platform_dbus quorvane_test_support quorvane_test_main
  BUS)
