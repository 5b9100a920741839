# The desktop device (freeglut, GLEW, OpenGL, X) and the program tikkerdoos.
if(NOT TK_DESKTOP)
  return()
endif()

find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLEW REQUIRED)
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FREEGLUT REQUIRED IMPORTED_TARGET glut)

file(GLOB TK_DESKTOP_SOURCES CONFIGURE_DEPENDS platform/desktop/*.cpp)
list(FILTER TK_DESKTOP_SOURCES EXCLUDE REGEX "/openal_[^/]*\\.cpp$")
add_library(tk_desktop STATIC ${TK_DESKTOP_SOURCES})
target_link_libraries(tk_desktop PUBLIC tk_platform PkgConfig::FREEGLUT GLEW::GLEW OpenGL::GL OpenGL::GLX X11::X11)

# The program needs the trainer and the OpenAL output; until both are in the
# tree it is left out, so the rest still builds.
if(TARGET tk_openal AND EXISTS ${CMAKE_SOURCE_DIR}/trainer/main_desktop.cpp)
  add_executable(tikkerdoos trainer/main_desktop.cpp)
  target_link_libraries(tikkerdoos PRIVATE tk_desktop tk_openal tk_logic)
  set_target_properties(tikkerdoos PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TK_RUN_DIR})
endif()
