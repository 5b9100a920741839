// A GL fault in the device's drawing ends a debug build with a message
// naming where it was found, under a real X server and GL driver.
#include <GL/glew.h>
// glew before any other GL header
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/desktop/page_drawing.h"

namespace {

// Uploads an area that fits, then one 8 columns beyond the texture's edge.
void upload_beyond_the_texture() {
  int argc = 1;
  char name[] = "tk_gl_check_tests";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
  glutCreateWindow("tk-gl-check");
  glewInit();
  ScreenImage image{16, 16, std::vector<uint8_t>(16 * 16 * 3)};
  TexturedImage texture;
  texture.upload(image);
  texture.upload_area(image, {8, 0, 8, 16});
  texture.upload_area(image, {8, 8, 16, 8});
}

TEST(GLCheck, AnAreaBeyondTheTextureEndsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "GL errors are looked at in debug builds only";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(upload_beyond_the_texture(), "GL_INVALID_VALUE \\(0x0501\\) after the upload of a texture area");
}

}  // namespace
