// tikkerdoos-sim: the trainer on the headless device in virtual time.
//   tikkerdoos-sim [--dir DIR] [--start "YYYY-MM-DD HH:MM:SS"] [--wav FILE] [SCRIPT]
// The script comes from SCRIPT, or from standard input when it is left out
// or "-". The report goes to standard output. Exit status 0; 1 when an idle
// gave up; 2 for a bad command line or script.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/headless/sim_script.h"
#include "trainer/trainer.h"

namespace {

int usage() {
  std::cerr << "usage: tikkerdoos-sim [--dir DIR] [--start \"YYYY-MM-DD HH:MM:SS\"] "
               "[--wav FILE] [SCRIPT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string dir, script_path;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--dir" && has_value) {
      dir = argv[++i];
    } else if (arg == "--start" && has_value) {
      if (!sim_parse_start(argv[++i], options.start)) {
        std::cerr << "tikkerdoos-sim: --start wants \"YYYY-MM-DD HH:MM:SS\"\n";
        return 2;
      }
    } else if (arg == "--wav" && has_value) {
      // Relative to where the simulator was started, not to --dir.
      options.wav_file = std::filesystem::absolute(argv[++i]).string();
    } else if (script_path.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
      script_path = arg;
    } else {
      return usage();
    }
  }

  std::stringstream script;
  if (script_path.empty() || script_path == "-") {
    script << std::cin.rdbuf();
  } else {
    std::ifstream in(script_path, std::ios::binary);
    if (!in) {
      std::cerr << "tikkerdoos-sim: cannot read " << script_path << "\n";
      return 2;
    }
    script << in.rdbuf();
  }
  if (!dir.empty() && chdir(dir.c_str()) != 0) {
    std::cerr << "tikkerdoos-sim: cannot enter " << dir << "\n";
    return 2;
  }

  options.echo = &std::cout;
  try {
    run_sim_script(script.str(), options, trainer_main);
  } catch (const SimIdleGaveUp& error) {
    std::cerr << "tikkerdoos-sim: " << error.what() << "\n";
    return 1;
  } catch (const SimScriptError& error) {
    std::cerr << "tikkerdoos-sim: " << error.what() << "\n";
    return 2;
  }
  return 0;
}
