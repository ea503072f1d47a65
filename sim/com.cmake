# The stand-in editor as a COM local server: layout-sim.exe.
if(NOT WIN32)
  return()
endif()

add_library(quorvane_sim_com STATIC
  ${CMAKE_CURRENT_LIST_DIR}/com/automation_objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com/control_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com/dispatch_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com/registration.cpp
)
target_include_directories(quorvane_sim_com PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_sim_com
  PUBLIC quorvane_sim_model quorvane_platform_com quorvane_warnings ole32 oleaut32 uuid advapi32)

add_executable(layout-sim ${CMAKE_CURRENT_LIST_DIR}/com/main.cpp)
target_link_libraries(layout-sim PRIVATE quorvane_sim_com shell32 user32 quorvane_warnings)
