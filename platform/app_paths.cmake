if(NOT QUORVANE_QT)
  return()
endif()

add_library(quorvane_app_paths STATIC ${CMAKE_CURRENT_LIST_DIR}/app_paths.cpp)
target_include_directories(quorvane_app_paths PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_app_paths PUBLIC Qt6::Core quorvane_warnings)
