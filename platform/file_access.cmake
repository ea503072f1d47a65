# Files by UTF-8 path for the core; the one platform piece it links, chosen
# here rather than by #ifdef in the core.
add_library(quorvane_platform_files STATIC ${CMAKE_CURRENT_LIST_DIR}/file_access.cpp)
if(WIN32)
  target_sources(quorvane_platform_files PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/file_access_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/win_text.cpp)
else()
  target_sources(quorvane_platform_files PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file_access_posix.cpp)
endif()
target_include_directories(quorvane_platform_files PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_platform_files PUBLIC quorvane_warnings)
add_library(Quorvane::platform_files ALIAS quorvane_platform_files)
