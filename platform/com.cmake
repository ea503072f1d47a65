# The COM client: attaches to the editor in the Running Object Table.
if(NOT WIN32)
  return()
endif()

add_library(quorvane_platform_com STATIC
  ${CMAKE_CURRENT_LIST_DIR}/com_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_vias.cpp
)
target_include_directories(quorvane_platform_com PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_platform_com
  PUBLIC quorvane_host quorvane_platform_windows quorvane_warnings ole32 oleaut32 uuid)
add_library(Quorvane::platform_com ALIAS quorvane_platform_com)
