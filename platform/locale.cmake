if(NOT QUORVANE_QT)
  return()
endif()

add_library(quorvane_platform_locale STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qt_locale_numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_settings_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_file_check.cpp
)
target_include_directories(quorvane_platform_locale PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_platform_locale PUBLIC Qt6::Core quorvane_host quorvane_number_text quorvane_warnings)
add_library(Quorvane::platform_locale ALIAS quorvane_platform_locale)
