quorvane_add_test(NAME test_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_settings.cpp
  LIBS quorvane_settings quorvane_test_locale GTest::gtest_main)

quorvane_add_test(NAME test_settings_qt_adapters
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_qt_adapters.cpp
  LIBS quorvane_settings quorvane_platform_locale)

quorvane_add_test(NAME test_settings_check_value
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_check_value.cpp
  LIBS quorvane_settings_ui)

quorvane_add_test(NAME test_number_text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_number_text.cpp
  LIBS quorvane_number_text GTest::gtest_main)

quorvane_add_test(NAME test_settings_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_settings_files.cpp
  LIBS quorvane_settings quorvane_platform_locale)
