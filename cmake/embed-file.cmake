# Writes a C++ source that carries a file's bytes inside the program:
# cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed-file.cmake
# defines `extern const unsigned char NAME[]` and `NAME_size` in
# namespace quorvane::embedded. The assembler copies the bytes in (.incbin);
# written out as an array initializer, a 4 MB font took the compiler several
# seconds in every build.
file(SIZE "${INPUT}" bytes)
string(REPLACE "\\" "\\\\" path "${INPUT}")
string(REPLACE "\"" "\\\"" path "${path}")
# The array's own C++ name, as GCC spells it on both platforms, so that the
# code that declares it needs nothing of this.
string(LENGTH "${NAME}" name_length)
set(symbol "_ZN8quorvane8embedded${name_length}${NAME}E")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT} by cmake/embed-file.cmake; not edited by hand.\n"
  "#include <cstddef>\n"
  "namespace quorvane::embedded {\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const std::size_t ${NAME}_size = ${bytes};\n"
  "}  // namespace quorvane::embedded\n"
  "#if defined(_WIN32)\n"
  "#define QUORVANE_EMBED_SECTION \".section .rdata,\\\"dr\\\"\\n\"\n"
  "#define QUORVANE_EMBED_TYPE \"\"\n"
  "#define QUORVANE_EMBED_END \".text\\n\"\n"
  "#else\n"
  "#define QUORVANE_EMBED_SECTION \".pushsection .rodata\\n\"\n"
  "#define QUORVANE_EMBED_END \".popsection\\n\"\n"
  "#define QUORVANE_EMBED_TYPE \".type ${symbol}, @object\\n.size ${symbol}, ${bytes}\\n\"\n"
  "#endif\n"
  "__asm__(QUORVANE_EMBED_SECTION\n"
  "        \".globl ${symbol}\\n\"\n"
  "        QUORVANE_EMBED_TYPE\n"
  "        \".balign 16\\n\"\n"
  "        \"${symbol}:\\n\"\n"
  "        \".incbin \\\"${path}\\\"\\n\"\n"
  "        QUORVANE_EMBED_END);\n")
