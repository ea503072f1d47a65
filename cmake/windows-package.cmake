# dist/quorvane-windows-x64.zip: the programs a user copies to a Windows
# machine by hand, with the fonts' licences in licenses/ beside them, remade
# whenever one of them is rebuilt. The programs are linked statically, so the
# zip needs no DLL beside them.
set(zip "${QUORVANE_DIST_DIR}/quorvane-windows-x64.zip")
# The put back helper goes with the programs that start it.
set(programs quorvane-cli quorvane-putback)
if(TARGET quorvane)
  list(APPEND programs quorvane)
endif()
# The zip's entries are named as they lie in its own folder.
set(zip_stage ${CMAKE_BINARY_DIR}/zip-stage)
set(files)
set(copies)
foreach(program ${programs})
  list(APPEND files $<TARGET_FILE_NAME:${program}>)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${zip_stage})
endforeach()
foreach(license ${QUORVANE_LICENSE_FILES})
  get_filename_component(name ${license} NAME)
  list(APPEND files licenses/${name})
endforeach()
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}/licenses
  ${copies}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORVANE_LICENSE_FILES} ${zip_stage}/licenses
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVANE_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_stage} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --
          ${files}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${programs} ${QUORVANE_LICENSE_FILES}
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
