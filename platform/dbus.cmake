# The bus client: attaches to the editor that owns the ProgID on the session bus.
if(NOT QUORVANE_QT)
  return()
endif()

add_library(quorvane_platform_dbus STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dbus_call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbus_editor.cpp
)
target_include_directories(quorvane_platform_dbus PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_platform_dbus PUBLIC Qt6::Core Qt6::DBus quorvane_host quorvane_warnings)
add_library(Quorvane::platform_dbus ALIAS quorvane_platform_dbus)
