#pragma once
// What the tests under a real X server (Xvfb) share: child processes read
// line by line, polling with generous limits, windows found by title, pixels
// read back from the X server and keys sent with xdotool.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with gtest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace xtest {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(60);  // a loaded CI machine is slow

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = patience) {
  auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A child process with its standard output read line by line.
class Child {
 public:
  // merge_stderr: standard error joins the lines read.
  explicit Child(std::vector<std::string> args, bool merge_stderr = false) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (merge_stderr) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Waits for a line that starts with prefix; returns it.
  std::optional<std::string> line_starting(const std::string& prefix) {
    auto end = Clock::now() + patience;
    while (true) {
      for (size_t i = seen_; i < lines_.size(); ++i)
        if (lines_[i].rfind(prefix, 0) == 0) {
          seen_ = i + 1;
          return lines_[i];
        }
      if (Clock::now() >= end || !read_some(end)) return std::nullopt;
    }
  }

  // Waits for the exit; the status, or nullopt when it does not end.
  std::optional<int> exit_status(std::chrono::milliseconds limit = patience) {
    wait_until(
        [&] {
          drain();
          return ended();
        },
        limit);
    return status_;
  }

  // True once the process has ended (never waits).
  bool ended() {
    int status;
    if (!status_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_.has_value();
  }

  // Reads what is waiting, so that a chatty child never blocks on a full pipe.
  void drain() {
    while (read_some(Clock::now())) {
    }
  }

  bool printed(const std::string& prefix) {
    drain();
    for (auto& l : lines_)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Everything read so far, for failure messages.
  std::string output() {
    drain();
    std::string all;
    for (auto& l : lines_) all += l + "\n";
    return all + partial_;
  }

 private:
  bool read_some(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) return false;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    partial_.append(buf, static_cast<size_t>(n));
    size_t nl;
    while ((nl = partial_.find('\n')) != std::string::npos) {
      lines_.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::optional<int> status_;
  std::vector<std::string> lines_;
  size_t seen_ = 0;
  std::string partial_;
};

// Runs a tool and waits; its complaints about Xvfb's input focus are dropped.
inline int run_tool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A connection to the X server with the look-ups the tests need.
class XSession {
 public:
  // Opens the display; false when there is none (not under Xvfb).
  bool open() {
    // A window that vanished under a request is no reason to end the tests.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // An X server that resets after its last client refuses for a moment.
    wait_until([&] { return (display_ = XOpenDisplay(nullptr)) != nullptr; }, std::chrono::seconds(5));
    return display_ != nullptr;
  }
  void close() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
  }

  // The first mapped top-level window with that title.
  Window find_window(const std::string& title) {
    Window found = 0;
    wait_until([&] {
      found = search(DefaultRootWindow(display_), title, false);
      return found != 0;
    });
    return found;
  }

  // A mapped window whose title starts with prefix, looked up once.
  Window window_titled_from(const std::string& prefix) {
    return search(DefaultRootWindow(display_), prefix, true);
  }

  struct Geometry {
    int x, y, width, height;
    bool operator==(const Geometry&) const = default;
  };
  Geometry geometry(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, w, &a)) return {0, 0, 0, 0};
    int x, y;
    Window child;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }

  // One pixel of the screen as the X server has it.
  Rgb pixel(int x, int y) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    Rgb c = rgb(image, 0, 0);
    XDestroyImage(image);
    return c;
  }

  static Rgb rgb(XImage* image, int x, int y) {
    unsigned long p = XGetPixel(image, x, y);
    return {static_cast<int>((p & image->red_mask) >> 16), static_cast<int>((p & image->green_mask) >> 8),
            static_cast<int>(p & image->blue_mask)};
  }

  // A pixel of a cell (row, column from 1), x and y inside the cell.
  Rgb cell_pixel(Window w, int cw, int ch, int row, int column, int x, int y) {
    Geometry g = geometry(w);
    return pixel(g.x + (column - 1) * cw + x, g.y + (row - 1) * ch + y);
  }

  void send_close_request(Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &event);
    XFlush(display_);
  }

  // xdotool's status is not checked: a key that closes the window makes
  // its key release fail.
  void keys(Window w, const std::vector<std::string>& names) {
    std::vector<std::string> args = {"xdotool", "key", "--window", std::to_string(w), "--delay", "60"};
    args.insert(args.end(), names.begin(), names.end());
    run_tool(args);
  }

  Display* display_ = nullptr;

 private:
  Window search(Window parent, const std::string& title, bool prefix) {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes a;
      if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
          XFetchName(display_, children[i], &name) && name &&
          (prefix ? std::string(name).rfind(title, 0) == 0 : title == name))
        found = children[i];
      if (name) XFree(name);
      if (!found) found = search(children[i], title, prefix);
    }
    if (children) XFree(children);
    return found;
  }
};

}  // namespace xtest
