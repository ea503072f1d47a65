# Installer packages from packaging/quorvane.wxs, built with wixl and
# finished with msibuild (both from msitools). The build's two packages are
# made in windows-package.cmake; the installer suites make test packages of
# other versions with the same function.

# Where the zip and the packages go; the installer suites find the packages
# there, so it is known before the folders are read.
set(QUORVANE_DIST_DIR "${CMAKE_SOURCE_DIR}/dist" CACHE PATH
    "Where the Windows zip and installer packages are written")

# The installer's version has three numbers; Windows Installer compares them
# one by one (1.40.0 is newer than 1.4.0).
set(QUORVANE_MSI_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${QUORVANE_VERSION_PATCH_OR_ZERO}")

# The licences of the fonts the programs carry inside them (the PDF text's),
# which go wherever the programs go: into licenses/ beside them, in the zip
# and in the installed folder.
set(QUORVANE_LICENSE_FILES ${CMAKE_SOURCE_DIR}/licenses/DejaVu.txt
                           ${CMAKE_SOURCE_DIR}/licenses/DroidSansFallback.txt)

# quorvane_msi(<output .msi> <perUser|perMachine> <three-number version>
#              [MARK <text>] [TARGET <custom target name>])
# One installer package from packaging/quorvane.wxs with the programs, the
# icon and the fonts' licences; MARK as in stage-package.cmake.
find_program(QUORVANE_WIXL wixl REQUIRED)
find_program(QUORVANE_MSIBUILD msibuild REQUIRED)
function(quorvane_msi output scope version)
  cmake_parse_arguments(M "" "MARK;TARGET" "" ${ARGN})
  get_filename_component(name ${output} NAME_WLE)
  set(stage ${CMAKE_BINARY_DIR}/msi-stage/${name})
  file(MAKE_DIRECTORY ${stage})
  set(files $<TARGET_FILE:quorvane> $<TARGET_FILE:quorvane-cli> $<TARGET_FILE:quorvane-putback>
      ${QUORVANE_ICON} ${QUORVANE_LICENSE_FILES})
  set(mark_arg)
  if(M_MARK)
    set(mark_arg -DMARK=${M_MARK})
  endif()
  get_filename_component(out_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DSTAGE=${stage}" "-DFILES=${files}" ${mark_arg}
            -P ${CMAKE_SOURCE_DIR}/cmake/stage-package.cmake
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${output}
    COMMAND ${QUORVANE_WIXL} -a x64 -D Scope=${scope} -D Version=${version} -o ${output}
            ${CMAKE_SOURCE_DIR}/packaging/quorvane.wxs
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/finish-package.sh ${output} ${scope}
            ${QUORVANE_VERSION_QUAD}
    WORKING_DIRECTORY ${stage}
    DEPENDS quorvane quorvane-cli quorvane-putback quorvane_icon ${QUORVANE_ICON}
            ${CMAKE_SOURCE_DIR}/packaging/quorvane.wxs ${CMAKE_SOURCE_DIR}/packaging/finish-package.sh
            ${CMAKE_SOURCE_DIR}/cmake/stage-package.cmake ${QUORVANE_LICENSE_FILES}
    COMMENT "Packing ${output}"
    VERBATIM)
  if(M_TARGET)
    add_custom_target(${M_TARGET} ALL DEPENDS ${output})
  endif()
endfunction()
