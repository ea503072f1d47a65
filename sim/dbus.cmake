# The stand-in editor on the session bus: the adaptor that serves a model, and
# the layout-sim program around it.
if(NOT QUORVANE_QT)
  return()
endif()

add_library(quorvane_sim_dbus STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dbus_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbus_server.h
)
set_target_properties(quorvane_sim_dbus PROPERTIES AUTOMOC ON)
target_include_directories(quorvane_sim_dbus PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_sim_dbus PUBLIC Qt6::Core Qt6::DBus quorvane_host quorvane_warnings)

add_executable(layout-sim ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(layout-sim PRIVATE quorvane_sim_dbus quorvane_sim_model quorvane_warnings)
