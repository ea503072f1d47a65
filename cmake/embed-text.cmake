# cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<identifier> -P embed-text.cmake
# Writes a header holding the file's text as a raw string literal, so that a
# program carries the file without a resource system of its own.
file(READ ${INPUT} text)
string(FIND "${text}" ")embedded\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the literal's end marker")
endif()
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}; edit that file.\n#pragma once\n\n"
     "inline constexpr char ${NAME}[] = R\"embedded(${text})embedded\";\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
