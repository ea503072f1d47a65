add_library(quorvane_settings STATIC ${CMAKE_CURRENT_LIST_DIR}/settings.cpp)
target_include_directories(quorvane_settings PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_settings PUBLIC quorvane_host quorvane_warnings)
add_library(Quorvane::settings ALIAS quorvane_settings)

if(QUORVANE_QT)
  # The check box helper is the one piece of the store's wrappers that needs widgets.
  add_library(quorvane_settings_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/check_value.cpp)
  target_include_directories(quorvane_settings_ui PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(quorvane_settings_ui PUBLIC Qt6::Widgets quorvane_warnings)
  add_library(Quorvane::settings_ui ALIAS quorvane_settings_ui)
endif()
