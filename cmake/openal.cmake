# The OpenAL sound output of the desktop program, kept in its own library so
# the model and its tests never link OpenAL.

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(OPENAL IMPORTED_TARGET openal)
endif()

file(GLOB TK_OPENAL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/desktop/openal_*.cpp)
add_library(tk_openal STATIC ${TK_OPENAL_SOURCES})
if(OPENAL_FOUND)
  target_link_libraries(tk_openal PUBLIC PkgConfig::OPENAL tk_platform)
else()
  find_package(OpenAL REQUIRED)
  target_include_directories(tk_openal PUBLIC ${OPENAL_INCLUDE_DIR}/..)
  target_link_libraries(tk_openal PUBLIC ${OPENAL_LIBRARY} tk_platform)
endif()
