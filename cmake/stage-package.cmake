# cmake -DSTAGE=<folder> -DFILES=<file;...> [-DMARK=<text>] -P stage-package.cmake
# Puts exactly the files a package holds into a folder of their own, where
# wixl takes them from (it reads file names, not paths). MARK, for test
# packages only, is appended to every program, so that a test can tell
# which package's files are installed; the programs run the same with it.
file(GLOB old ${STAGE}/*)
if(old)
  file(REMOVE ${old})
endif()
foreach(f ${FILES})
  file(COPY ${f} DESTINATION ${STAGE})
  get_filename_component(name ${f} NAME)
  if(DEFINED MARK AND name MATCHES "\\.exe$")
    file(APPEND ${STAGE}/${name} "${MARK}")
  endif()
endforeach()
