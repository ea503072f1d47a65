# GoogleTest built with the project, from the sources Debian ships in
# libgtest-dev: there is no prebuilt Windows library of it. The targets get
# the names find_package(GTest) gives, so tests link the same on every platform.
set(QUORVANE_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources")
if(NOT EXISTS "${QUORVANE_GTEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found at ${QUORVANE_GTEST_SOURCE} "
                      "(apt-get install libgtest-dev, or pass -DQUORVANE_GTEST_SOURCE=...)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${QUORVANE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(name gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${name})
    add_library(GTest::${name} ALIAS ${name})
  endif()
endforeach()
