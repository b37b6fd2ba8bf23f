# Run by `cmake --install` (cmake/Install.cmake passes the layout): the links of the Debian layout,
# and the desktop entry and manual page that name the installed paths under the prefix in use.

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(root "$ENV{DESTDIR}${prefix}")
if(prefix MATCHES "[\n\r]")
  message(FATAL_ERROR "The install prefix holds a line break; no desktop entry can name it")
endif()

# Notes an installed file in the install manifest, as install(FILES) does.
macro(vantorel_installed path)
  message(STATUS "Installing: ${path}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${path}")
endmacro()

function(vantorel_link target link)
  get_filename_component(folder "${root}/${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "${target}" "${root}/${link}" SYMBOLIC)
endfunction()

if(VANTOREL_DEBIAN_LAYOUT)
  # Stripped as Debian strips executables: the symbols, and the compiler's notes that nothing reads.
  execute_process(COMMAND "${VANTOREL_STRIP}" --remove-section=.comment --remove-section=.note
                          "${root}/${VANTOREL_EXEC_DIR}/vantorel" COMMAND_ERROR_IS_FATAL ANY)
  # Relative links, as Debian wants them inside one top-level folder.
  vantorel_link("../../../${VANTOREL_SOUND_DATA_DIR}" "${VANTOREL_EXEC_DIR}/sounds")
  vantorel_installed("${root}/${VANTOREL_EXEC_DIR}/sounds")
  vantorel_link("../${VANTOREL_EXEC_DIR}/vantorel" "${VANTOREL_COMMAND_DIR}/vantorel")
  vantorel_installed("${root}/${VANTOREL_COMMAND_DIR}/vantorel")
endif()

set(command "${prefix}/${VANTOREL_COMMAND_DIR}/vantorel")

# The desktop entry's values escape backslashes; Exec is a command line besides, whose argument is
# quoted when it holds a character the desktop would read otherwise, and "%" is always doubled.
string(REPLACE "\\" "\\\\" VANTOREL_TRY_EXEC "${command}")
set(argument "${command}")
if(argument MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" argument "${argument}")
  set(argument "\"${argument}\"")
endif()
string(REPLACE "%" "%%" argument "${argument}")
string(REPLACE "\\" "\\\\" VANTOREL_EXEC "${argument}")
set(entry "${root}/${VANTOREL_APPLICATIONS_DIR}/${VANTOREL_APP_ID}.desktop")
configure_file("${VANTOREL_PACKAGE_SOURCE}/vantorel.desktop.in" "${entry}" @ONLY)
vantorel_installed("${entry}")

# The manual page names the executable and the sounds folder beside it, escaped for groff.
function(groff_path path out)
  string(REPLACE "\\" "\\e" path "${path}")
  string(REPLACE "\"" "\\(dq" path "${path}")
  string(REPLACE "-" "\\-" path "${path}")
  set(${out} "\"${path}\"" PARENT_SCOPE)
endfunction()
groff_path("${prefix}/${VANTOREL_EXEC_DIR}/vantorel" VANTOREL_EXECUTABLE)
groff_path("${prefix}/${VANTOREL_EXEC_DIR}/sounds" VANTOREL_SOUNDS_DIR)
configure_file("${VANTOREL_PACKAGE_SOURCE}/vantorel.6.in" "${VANTOREL_MADE}/vantorel.6" @ONLY)
set(page "${root}/${VANTOREL_MAN_DIR}/man6/vantorel.6.gz")
get_filename_component(folder "${page}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
# Compressed as Debian ships manual pages: the most, with no name or time stamp inside.
execute_process(COMMAND "${VANTOREL_GZIP}" -9n -c "${VANTOREL_MADE}/vantorel.6"
                OUTPUT_FILE "${page}" COMMAND_ERROR_IS_FATAL ANY)
vantorel_installed("${page}")
