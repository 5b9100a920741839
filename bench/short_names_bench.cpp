// Short names of large message folders: the names of a folder numbered in
// one go, the folder listed by DIR, and one file opened by its short name,
// as the chooser and the loader do. Run by hand:
//   build/bench/bench_short_names_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/headless/headless_device.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "platform/short_names.h"

namespace fs = std::filesystem;

namespace {

// "Bericht nummer 00001.txt" ...: every name shares its first six
// characters, so every short name is numbered in one sequence.
std::string shared_prefix_name(int n) {
  char name[40];
  std::snprintf(name, sizeof name, "Bericht nummer %05d.txt", n);
  return name;
}
// "00001 bericht.txt" ...: the names differ within their first six.
std::string early_difference_name(int n) {
  char name[40];
  std::snprintf(name, sizeof name, "%05d bericht.txt", n);
  return name;
}

std::vector<std::string> names_of(int count, std::string (*name)(int)) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back(name(n));
  return names;
}

void BM_ShortNamesSharedPrefix(benchmark::State& state) {
  std::vector<std::string> names = names_of(static_cast<int>(state.range(0)), shared_prefix_name);
  for (auto _ : state) benchmark::DoNotOptimize(short_names(names));
}
BENCHMARK(BM_ShortNamesSharedPrefix)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_ShortNamesEarlyDifference(benchmark::State& state) {
  std::vector<std::string> names =
      names_of(static_cast<int>(state.range(0)), early_difference_name);
  for (auto _ : state) benchmark::DoNotOptimize(short_names(names));
}
BENCHMARK(BM_ShortNamesEarlyDifference)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// A run folder whose "Morsetxt" holds `count` message files, for the
// life of one benchmark; the platform on a headless device.
class MessageFolder {
 public:
  explicit MessageFolder(int count) {
    char pattern[] = "/tmp/tk_bench_XXXXXX";
    folder_ = mkdtemp(pattern);
    previous_ = fs::current_path();
    fs::create_directory(folder_ / "Morsetxt");
    for (int n = 1; n <= count; ++n)
      std::ofstream(folder_ / "Morsetxt" / shared_prefix_name(n)) << "cq cq de qx7krn";
    fs::current_path(folder_);
    platform_attach(&device_);
  }
  ~MessageFolder() {
    file_table_reset();
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

 private:
  fs::path folder_, previous_;
  HeadlessDevice device_;
};

// "Morsetxt\\" and the short name of the last of `count` files.
std::string last_short_path(int count) {
  return "Morsetxt\\" + short_names(names_of(count, shared_prefix_name)).back().text();
}

// The loader's open of the last file in listing order, by its short name.
void BM_OpenByShortName(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MessageFolder folder(count);
  const std::string last = last_short_path(count);
  for (auto _ : state) {
    StepGroup step;
    file_open(last, FileMode::input, 1);
    file_close(1);
    if (step_failed()) state.SkipWithError("the file did not open");
  }
}
BENCHMARK(BM_OpenByShortName)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The chooser's listing of the folder, then the open of one file by its
// short name.
void BM_ListThenOpen(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MessageFolder folder(count);
  const std::string last = last_short_path(count);
  for (auto _ : state) {
    benchmark::DoNotOptimize(dir_listing("Morsetxt"));
    StepGroup step;
    file_open(last, FileMode::input, 1);
    file_close(1);
    if (step_failed()) state.SkipWithError("the file did not open");
  }
}
BENCHMARK(BM_ListThenOpen)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The chooser's listing of a folder that changed since the last one (a
// file added or removed each time), then the open of one file by its
// short name: the folder's names are numbered anew from its book.
void BM_ListThenOpenAfterAChange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MessageFolder folder(count);
  const std::string last = last_short_path(count);
  bool added = false;
  for (auto _ : state) {
    if (added)
      fs::remove("Morsetxt/Nieuw bericht.txt");
    else
      std::ofstream("Morsetxt/Nieuw bericht.txt") << "cq";
    added = !added;
    benchmark::DoNotOptimize(dir_listing("Morsetxt"));
    StepGroup step;
    file_open(last, FileMode::input, 1);
    file_close(1);
    if (step_failed()) state.SkipWithError("the file did not open");
  }
}
BENCHMARK(BM_ListThenOpenAfterAChange)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
