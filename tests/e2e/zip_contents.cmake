# cmake -DZIP=<zip> -DLICENSES=<folder> -DSCRATCH=<folder> -P zip_contents.cmake
# The zip a user copies by hand holds the three programs and, in licenses/,
# the licences of the fonts compiled into them, byte for byte the tree's.
set(expected licenses/DejaVu.txt licenses/DroidSansFallback.txt quorvane-cli.exe
             quorvane-putback.exe quorvane.exe)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP}
                WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "${ZIP} does not unpack: ${unpacked}")
endif()
file(GLOB_RECURSE found RELATIVE ${SCRATCH} ${SCRATCH}/*)
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds\n  ${found}\nnot\n  ${expected}")
endif()
foreach(name DejaVu.txt DroidSansFallback.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/licenses/${name}
                          ${LICENSES}/${name} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "licenses/${name} in ${ZIP} is not the tree's")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
