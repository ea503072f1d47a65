# The window-side platform adapters: message boxes, folder chooser, file manager.
if(NOT QUORVANE_QT)
  return()
endif()

add_library(quorvane_platform_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qt_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_picker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_manager.cpp
)
target_include_directories(quorvane_platform_ui PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_platform_ui PUBLIC Qt6::Widgets Qt6::Gui quorvane_host quorvane_warnings)
add_library(Quorvane::platform_ui ALIAS quorvane_platform_ui)
