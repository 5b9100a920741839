# The desktop device (freeglut, GLEW, OpenGL, X) and the program tikkerdoos.
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLEW REQUIRED)
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FREEGLUT REQUIRED IMPORTED_TARGET glut)

file(GLOB TK_DESKTOP_SOURCES CONFIGURE_DEPENDS platform/desktop/*.cpp)
list(FILTER TK_DESKTOP_SOURCES EXCLUDE REGEX "/openal_[^/]*\\.cpp$")
add_library(tk_desktop STATIC ${TK_DESKTOP_SOURCES})
target_link_libraries(tk_desktop PUBLIC tk_platform PkgConfig::FREEGLUT GLEW::GLEW OpenGL::GL OpenGL::GLX X11::X11)

add_executable(tikkerdoos tools/desktop/tikkerdoos.cpp)
target_link_libraries(tikkerdoos PRIVATE tk_desktop tk_openal tk_logic)
set_target_properties(tikkerdoos PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TK_RUN_DIR})
