# The built-in 8 x 16 screen font, converted from GNU Unifont at build time.
find_file(TK_UNIFONT_HEX unifont.hex PATHS /usr/share/unifont /usr/share/fonts/unifont NO_DEFAULT_PATH)
if(NOT TK_UNIFONT_HEX)
  message(FATAL_ERROR "unifont.hex not found: install the Debian package 'unifont' (tools/setup.sh)")
endif()

add_executable(tk_unifont_to_cpp tools/builtin_font/unifont_to_cpp.cpp)

set(TK_BUILTIN_FONT_CPP ${CMAKE_BINARY_DIR}/generated/builtin_font_glyphs.cpp)
add_custom_command(
  OUTPUT ${TK_BUILTIN_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND tk_unifont_to_cpp ${TK_UNIFONT_HEX} ${TK_BUILTIN_FONT_CPP}
  DEPENDS tk_unifont_to_cpp ${TK_UNIFONT_HEX}
  COMMENT "Converting the built-in font from GNU Unifont"
  VERBATIM)
set(TK_GENERATED_SOURCES ${TK_BUILTIN_FONT_CPP})
