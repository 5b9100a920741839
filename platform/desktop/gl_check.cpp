/*
 * In debug builds, takes the pending GL error after the named calls and, if there is one, prints
 * its name, hex code and place to stderr and aborts.
 */
#include "gl_check.h"

#ifndef NDEBUG
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* gl_error_name(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "an unknown GL error";
  }
}

}  // namespace

void gl_check(const char* after) {
  GLenum error = glGetError();
  // Only the one error glGetError returns is reported; abort follows.
  if (error == GL_NO_ERROR) return;
  std::fprintf(stderr, "tikkerdoos: %s (0x%04X) after %s\n", gl_error_name(error), error, after);
  std::abort();
}
#endif
