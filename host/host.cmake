add_library(quorvane_host STATIC
  ${CMAKE_CURRENT_LIST_DIR}/call_timeouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session.cpp
)
target_include_directories(quorvane_host PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_host PUBLIC quorvane_warnings)
add_library(Quorvane::host ALIAS quorvane_host)
