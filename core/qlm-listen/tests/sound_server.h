// A PulseAudio server of the test's own, with one null sink "room" whose monitor is the default
// source, on a socket in a temporary folder. Clients of this process reach it through
// PULSE_SERVER. The server is ended when this goes.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

extern char** environ;

namespace qlm_listen::testing {

class SoundServer {
 public:
  SoundServer() {
    const std::string socket = (folder_ / "pulse.socket").string();
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    const std::string home = "HOME=" + folder_.path().string();
    const std::string runtime = "XDG_RUNTIME_DIR=" + folder_.path().string();
    const std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
    std::vector<std::string> arguments{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                       "--use-pid-file=no", "--log-target=file:" + (folder_ / "log").string(),
                                       "-L", native, "-L", "module-null-sink sink_name=room norewinds=1"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{home, runtime, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    ready_ = pid_ > 0 && qlm_test::wait_for([] { return run("pactl info"); });
  }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  ~SoundServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("PULSE_SERVER");
  }

  [[nodiscard]] bool ready() const { return ready_; }
  // Stops the server where it stands, as a server stuck on a device would, and lets it go on.
  void freeze() const { kill(pid_, SIGSTOP); }
  void thaw() const { kill(pid_, SIGCONT); }

  // Runs a shell command that talks to this server; whether it succeeded.
  static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

 private:
  qlm_test::TempDir folder_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace qlm_listen::testing
