# Plain C++ on purpose: the Windows build links the same number text as the
# Qt build, so both platforms agree on every digit a file or box shows.
add_library(quorvane_number_text STATIC ${CMAKE_CURRENT_LIST_DIR}/number_text.cpp)
target_include_directories(quorvane_number_text PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_number_text PUBLIC quorvane_host quorvane_warnings)
