# Writes a file's bytes as a C++ array, so that a program carries the file
# inside itself: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed-file.cmake
# defines `extern const unsigned char NAME[]` and `NAME_size` in
# namespace quorvane::embedded.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
# Sixteen bytes a line, as octal-free hex literals.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" hex "${hex}")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT} by cmake/embed-file.cmake; not edited by hand.\n"
  "#include <cstddef>\n"
  "namespace quorvane::embedded {\n"
  "extern const unsigned char ${NAME}[] = {\n${hex}};\n"
  "extern const std::size_t ${NAME}_size = ${bytes};\n"
  "}  // namespace quorvane::embedded\n")
