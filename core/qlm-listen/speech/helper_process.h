// The program's side of the speech helper: starts it, asks it one question at a time with a bound
// on every wait, and once it has died or stopped answering, says so and asks nothing more.
// One thread at a time (the transcriber that holds the models).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-listen/speech/helper/wire.h"

namespace qlm_listen::speech {

// Loading a real model may take a while; recognising 8 s of speech much less.
inline constexpr std::chrono::seconds load_wait{120};
inline constexpr std::chrono::seconds answer_wait{60};

class HelperProcess {
 public:
  // Starts the helper over the runtime library, and checks the runtime's version.
  [[nodiscard]] static std::expected<std::unique_ptr<HelperProcess>, std::string> start(
      const std::filesystem::path& program, const std::filesystem::path& runtime);
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;
  // Closes its side, then waits briefly for the helper to end before it is killed.
  ~HelperProcess();

  // The reply's body, or nothing once the helper is gone (it is then ended for good).
  [[nodiscard]] std::optional<std::vector<std::byte>> ask(wire::Kind kind, std::span<const std::byte> body,
                                                          std::chrono::nanoseconds wait = answer_wait);
  [[nodiscard]] bool gone() const { return socket_ < 0; }
  // The helper's process id; 0 once it has been ended.
  [[nodiscard]] pid_t pid() const { return pid_ > 0 ? pid_ : 0; }

  // Where the helper and the runtime are installed beside this library.
  [[nodiscard]] static std::filesystem::path installed_program();
  [[nodiscard]] static std::filesystem::path installed_runtime();

 private:
  HelperProcess(int socket, pid_t pid) : socket_(socket), pid_(pid) {}
  void end();

  int socket_;
  pid_t pid_;
};

}  // namespace qlm_listen::speech
