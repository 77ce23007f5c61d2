// The large synthetic drawing converted as a user meets it: whole processes
// of lintorra-cli from start to exit, against copying the same bytes with
// `dd conv=fsync`, in alternating rounds; medians and their ratios, the
// peak memory of a conversion against the file, and the start-up of small
// commands. With --before, an older build of lintorra-cli runs the same
// commands in the same rounds, so that a change is measured on one footing.
//   build/bench/process_bench build/lintorra-cli [--before OLD_CLI] [ROUNDS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/SyntheticDrawing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TRun {
  double Ms = 0;
  long PeakKb = 0;
  bool Ok = false;
};

// Runs Argv to its exit, its output thrown away. The runner itself stays
// small, so that the child's peak memory is the child's.
TRun Run(const std::vector<std::string>& Argv) {
  std::vector<char*> Args;
  for (const std::string& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
  Args.push_back(nullptr);
  posix_spawn_file_actions_t Files;
  posix_spawn_file_actions_init(&Files);
  posix_spawn_file_actions_addopen(&Files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Files, 2, "/dev/null", O_WRONLY, 0);
  const auto Start = std::chrono::steady_clock::now();
  pid_t Pid = 0;
  TRun R;
  if (posix_spawnp(&Pid, Args[0], &Files, nullptr, Args.data(), environ) == 0) {
    int Status = 0;
    rusage Usage{};
    wait4(Pid, &Status, 0, &Usage);
    R.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    R.PeakKb = Usage.ru_maxrss;
    R.Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  }
  posix_spawn_file_actions_destroy(&Files);
  return R;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

}  // namespace

int main(int Argc, char** Argv) {
  // The drawing is made by a child of its own (this program again), so the
  // runner never holds it.
  if (Argc == 4 && std::string(Argv[1]) == "--make") {
    synthetic::MakeDrawing(Argv[2], std::atoi(Argv[3]));
    return 0;
  }
  if (Argc < 2) {
    std::fprintf(stderr, "usage: process_bench LINTORRA_CLI [--before OLD_CLI] [ROUNDS]\n");
    return 2;
  }
  const std::string Cli = fs::absolute(Argv[1]).string();
  std::string Before;
  int Rounds = 7;
  for (int I = 2; I < Argc; ++I) {
    if (std::string(Argv[I]) == "--before" && I + 1 < Argc) Before = fs::absolute(Argv[++I]).string();
    else Rounds = std::max(1, std::atoi(Argv[I]));
  }
  const fs::path Work = fs::temp_directory_path() / ("lintorra-process-bench-" + std::to_string(getpid()));
  const fs::path Source = Work / "src", Out = Work / "out";
  fs::create_directories(Source);
  if (!Run({fs::read_symlink("/proc/self/exe").string(), "--make", Source.string(), "1000000"}).Ok) return 1;
  fs::path Drawing;
  for (const auto& E : fs::directory_iterator(Source)) Drawing = E.path();
  const double FileMb = fs::file_size(Drawing) / 1e6;
  const fs::path Settings = Work / "pens.set";
  std::ofstream(Settings) << "[JWW]\r\nC1=2\r\nC2=3\r\nW2=25\r\n";
  const fs::path Small = fs::path(LINTORRA_SOURCE_DIR) / "fuzz/seeds/JwwLoadFuzz/v700.jww";

  std::vector<std::pair<std::string, std::vector<std::string>>> Commands = {
      {"dd conv=fsync", {"dd", "if=" + Drawing.string(), "of=" + (Out / "copy.jww").string(), "bs=64K", "conv=fsync"}}};
  const auto AddCommands = [&](const std::string& Prefix, const std::string& Program) {
    Commands.push_back(
        {Prefix + "convert",
         {Program, "convert", "--jobs", "1", "--settings", Settings.string(), Source.string(), Out.string()}});
    Commands.push_back({Prefix + "convert --no-verify",
                        {Program, "convert", "--jobs", "1", "--no-verify", "--settings", Settings.string(),
                         Source.string(), Out.string()}});
    Commands.push_back({Prefix + "resave", {Program, "resave", Drawing.string(), (Out / "resaved.jww").string()}});
  };
  if (!Before.empty()) AddCommands("before: ", Before);
  AddCommands("", Cli);
  std::map<std::string, std::vector<double>> Times;
  std::map<std::string, long> Peaks;
  for (int Round = 0; Round < Rounds; ++Round)
    for (const auto& [Name, Argv2] : Commands) {
      fs::remove_all(Out);
      fs::create_directories(Out);
      const TRun R = Run(Argv2);
      if (!R.Ok) std::fprintf(stderr, "%s failed\n", Name.c_str());
      Times[Name].push_back(R.Ms);
      Peaks[Name] = std::max(Peaks[Name], R.PeakKb);
    }
  std::vector<double> Version, Info;
  for (int I = 0; I < 21; ++I) {
    Version.push_back(Run({Cli, "--version"}).Ms);
    Info.push_back(Run({Cli, "info", Small.string()}).Ms);
  }
  fs::remove_all(Work);

  const double Copy = Median(Times["dd conv=fsync"]);
  std::printf("the synthetic drawing of 1,000,000 entities, %.1f MB; medians of %d alternating rounds\n", FileMb,
              Rounds);
  for (const auto& [Name, Argv2] : Commands)
    std::printf("  %-28s %8.0f ms  %5.2f x the synced copy  peak memory %6.1f MB (%.2f x the file)\n", Name.c_str(),
                Median(Times[Name]), Median(Times[Name]) / Copy, Peaks[Name] / 1e3, Peaks[Name] / 1e3 / FileMb);
  std::printf("  lintorra-cli --version %.1f ms, info of a small drawing %.1f ms (medians of 21)\n", Median(Version),
              Median(Info));
  return 0;
}
