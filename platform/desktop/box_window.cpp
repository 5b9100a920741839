/*
 * Shows an error or critical box in a freeglut window of its own and sends the chosen button back
 * through a promise. open() creates the window and points the file-wide open_box at this object,
 * because the freeglut callbacks below can only reach the box through it. Each callback passes a
 * key, click, expose or close to the open BoxWindow, which hands it to MessageBox and marks the
 * picture dirty. close() fulfils the promise exactly once, and draw() renders only a dirty box.
 */
#include "box_window.h"

#include <GL/glew.h>
// glew before any other GL header
#include <GL/freeglut.h>
#include <GL/glx.h>

#include "gl_check.h"
#include "message_box.h"
#include "page_drawing.h"
#include "x11_window.h"

// The state of one open box; it exists only while the box is open. answer belongs to the caller,
// who waits on its future.
struct BoxWindow::Shown {
  int glut_window = 0;
  MessageBox box;
  std::promise<int>* answer;
  TexturedImage texture;
  bool dirty = true;
};

namespace {

BoxWindow* open_box = nullptr;  // freeglut's callbacks carry no context

// Checks is_open() as well as the pointer, so callbacks that arrive after close() has taken shown_
// do nothing.
BoxWindow* box_of_callback() { return open_box && open_box->is_open() ? open_box : nullptr; }

void on_box_display() {
  if (BoxWindow* box = box_of_callback()) box->on_expose();
}

void on_box_char(unsigned char character, int, int) {
  if (BoxWindow* box = box_of_callback()) box->on_char(character);
}

void on_box_special(int key, int, int) {
  if (BoxWindow* box = box_of_callback()) box->on_special(key);
}

void on_box_mouse(int button, int state, int x, int y) {
  // Only the release of the left button counts as a click.
  if (button != GLUT_LEFT_BUTTON || state != GLUT_UP) return;
  if (BoxWindow* box = box_of_callback()) box->on_click(x, y);
}

void on_box_close() {
  if (BoxWindow* box = box_of_callback()) box->on_close();
}

}  // namespace

BoxWindow::BoxWindow() = default;

BoxWindow::~BoxWindow() {
  // Clears the pointer only if it still names this box, so a newer box stays reachable.
  if (open_box == this) open_box = nullptr;
}

void BoxWindow::open(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                     std::promise<int>* answer, Display* display, Window owner, long owner_x, long owner_y,
                     int owner_w, int owner_h) {
  open_box = this;
  // dirty starts true so the first draw() renders the box.
  shown_ = std::make_unique<Shown>(Shown{0, MessageBox(text, std::move(buttons)), answer, {}, true});
  int w = shown_->box.width(), h = shown_->box.height();
  glutInitWindowSize(w, h);
  // Centres the box over the owner. For example, an owner 640 wide at x 100 and a box 300 wide
  // gives x = 100 + (640 - 300) / 2 = 270.
  glutInitWindowPosition(static_cast<int>(owner_x + (owner_w - w) / 2),
                         static_cast<int>(owner_y + (owner_h - h) / 2));
  shown_->glut_window = glutCreateWindow(title.c_str());
  // glutCreateWindow made the new window current, so the current GLX drawable is its X window.
  Window box_window = glXGetCurrentDrawable();
  // These callbacks are registered for the current window, which is the box just created.
  glutDisplayFunc(on_box_display);
  glutKeyboardFunc(on_box_char);
  glutSpecialFunc(on_box_special);
  glutMouseFunc(on_box_mouse);
  glutCloseFunc(on_box_close);
  x11_mark_dialog(display, box_window, owner);
  x11_fix_size(display, box_window, w, h);
}

void BoxWindow::on_char(unsigned char character) {
  int answer = shown_->box.on_char(character);
  shown_->dirty = true;
  if (answer >= 0) close(answer, true);
}

void BoxWindow::on_special(int glut_key) {
  if (glut_key == GLUT_KEY_LEFT || glut_key == GLUT_KEY_UP) shown_->box.on_move(MessageBox::Move::previous);
  if (glut_key == GLUT_KEY_RIGHT || glut_key == GLUT_KEY_DOWN) shown_->box.on_move(MessageBox::Move::next);
  shown_->dirty = true;
}

void BoxWindow::on_click(int x, int y) {
  int answer = shown_->box.on_click(x, y);
  if (answer >= 0) close(answer, true);
}

// Passes false because freeglut destroys the window itself once the close box has been handled.
void BoxWindow::on_close() { close(shown_->box.on_char(27), false); }

void BoxWindow::on_expose() { shown_->dirty = true; }

void BoxWindow::close(int answer, bool destroy) {
  std::unique_ptr<Shown> done = std::move(shown_);  // before destroying: that calls on_close again
  if (!done) return;
  if (destroy) glutDestroyWindow(done->glut_window);
  // Set last, after the window is gone, so the waiting thread sees a closed box.
  done->answer->set_value(answer);
}

// Only when it changed or was exposed: a waiting box costs nothing.
void BoxWindow::draw() {
  if (!shown_ || !shown_->dirty) return;
  // Makes the box's window current so the texture and the swap go to it, not to the main window.
  glutSetWindow(shown_->glut_window);
  ScreenImage picture;
  shown_->box.render(picture);
  shown_->texture.upload(picture);
  shown_->dirty = false;
  int w = shown_->box.width(), h = shown_->box.height();
  shown_->texture.draw(w, h, {0, 0, w, h, false});
  glutSwapBuffers();
  gl_check("the swap of the box");
}
