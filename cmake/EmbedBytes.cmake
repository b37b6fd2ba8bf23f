# cmake -DINPUT=file -DOUTPUT=source.cpp -DNAME=symbol -P EmbedBytes.cmake: a C++ source that holds the
# file's bytes as `extern const unsigned char NAME[]` and its size as `extern const std::size_t NAME_size`.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes, so that the source stays readable by tools.
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.part"
  "// Made by the build from ${input_name}; not to be edited.\n"
  "#include <cstddef>\n\n"
  "extern const unsigned char ${NAME}[] = {\n${bytes}};\n"
  "extern const std::size_t ${NAME}_size = sizeof ${NAME};\n")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
