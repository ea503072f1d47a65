# dist/quorvane-windows-x64.zip: the programs a user copies to a Windows
# machine by hand, remade whenever one of them is rebuilt. They are linked statically,
# so the zip needs no DLL beside them.
set(zip "${QUORVANE_DIST_DIR}/quorvane-windows-x64.zip")
# The put back helper goes with the programs that start it.
set(programs quorvane-cli quorvane-putback)
if(TARGET quorvane)
  list(APPEND programs quorvane)
endif()
set(files)
foreach(program ${programs})
  list(APPEND files $<TARGET_FILE_NAME:${program}>)
endforeach()
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVANE_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${files}
  WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  DEPENDS ${programs}
  COMMENT "Packing ${zip}"
  VERBATIM)
add_custom_target(windows-zip ALL DEPENDS ${zip})

# The installer packages beside the zip: per user (no administrator rights)
# and per machine (for deployment by IT), from the one source.
if(TARGET quorvane)
  quorvane_msi(${QUORVANE_DIST_DIR}/quorvane-${PROJECT_VERSION}-x64.msi perUser
               ${QUORVANE_MSI_VERSION} TARGET windows-msi-user)
  quorvane_msi(${QUORVANE_DIST_DIR}/quorvane-${PROJECT_VERSION}-x64-machine.msi perMachine
               ${QUORVANE_MSI_VERSION} TARGET windows-msi-machine)
endif()
