// A Secret Service of the test's own: a private session bus and gnome-keyring-daemon on it, with
// a home of their own. The test process's DBUS_SESSION_BUS_ADDRESS points at that bus while the
// keyring lives. Made and destroyed on the test's thread.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace qlm_test::net {

enum class KeyringKind {
  unlocked,         // a login keyring, unlocked with a password, as the default collection
  without_keyring,  // the daemon runs, but has no keyring at all
  without_service,  // the bus runs, and nobody answers for the Secret Service
};

struct CommandResult {
  int status = -1;
  std::string output;
};

class PrivateKeyring {
 public:
  explicit PrivateKeyring(KeyringKind kind = KeyringKind::unlocked);
  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;
  ~PrivateKeyring();

  // Locks the login keyring, as a screen lock would.
  void lock();
  // Unlocks it again with its password, as the person at the desktop would when asked.
  void unlock();
  // Runs a program with the keyring's bus and home, such as secret-tool; stdout and stderr together.
  CommandResult run(const std::vector<std::string>& command) const;
  // Whether any method of a prompt was called on the bus since the keyring started.
  [[nodiscard]] bool prompted() const;

  [[nodiscard]] const std::filesystem::path& home() const { return home_; }

 private:
  pid_t start(const std::vector<std::string>& command, const std::string& input, const std::filesystem::path& log);
  std::vector<std::string> environment() const;

  TempDir folder_;
  std::filesystem::path home_;
  std::string address_;
  std::string old_address_;
  bool had_address_ = false;
  std::vector<pid_t> children_;
};

}  // namespace qlm_test::net
