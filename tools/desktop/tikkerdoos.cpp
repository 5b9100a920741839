// tikkerdoos: the trainer on the desktop device with OpenAL sound.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/desktop/desktop_device.h"
#include "platform/desktop/openal_output.h"
#include "platform/environment.h"
#include "platform/runtime.h"
#include "trainer/trainer.h"

namespace {

// Relative paths of the program start in the executable's folder.
bool enter_program_folder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  if (ec) return false;
  std::filesystem::current_path(exe.parent_path(), ec);
  return !ec;
}

// What the user is told on standard error before the program ends with
// that sound status.
const char* sound_failure(int status) {
  if (status == OpenALOutput::status_no_device)
    return "tikkerdoos: no sound device could be opened; see Sound in the README, and ALSOFT_LOGLEVEL=3 shows why.\n";
  return "tikkerdoos: a sound device opened, but no audio context could be made on it; see Sound in the README, "
         "and ALSOFT_LOGLEVEL=3 shows why.\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Mesa's software renderer wakes a thread of its own per core for every
  // frame; a frame here is a few cells, cheaper drawn on the window thread
  // alone. Set before the display check opens GLX and before any thread
  // starts; a value the user set stays, other drivers do not read it, and
  // programs we start never see our setting.
  env_set_own_default("LP_NUM_THREADS", "0");
  if (!enter_program_folder(argv[0])) {
    std::fprintf(stderr, "tikkerdoos: cannot enter the program's folder\n");
    return 1;
  }
  std::string why;
  if (!DesktopDevice::display_available(why)) {
    std::fprintf(stderr, "tikkerdoos: %s; the trainer needs an X desktop with OpenGL.\n", why.c_str());
    return 1;
  }
  OpenALOutput sound;
  if (int status = sound.open(); status != 0) {
    std::fputs(sound_failure(status), stderr);
    return status;
  }
  DesktopDevice device(sound);
  platform_attach(&device);
  int status = device.run(trainer_main, argc, argv);
  sound.close();
  return status;
}
