/*
 * Runs a D-Bus session bus, a monitor of prompts and, if asked, a keyring daemon as child
 * processes that keep their files in a folder of the test's own. The constructor starts them in
 * that order and waits for each, because the later ones need the bus and the monitor must be
 * watching before the keyring can prompt. `start` launches a child with the replaced environment
 * and a log file, and `run` builds on it for short commands. The destructor ends the children and
 * puts the bus address back.
 */
#include "tests/support/net/private_keyring.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/wait_for.h"

extern char** environ;

namespace qlm_test::net {
namespace {

// The keyring is encrypted with this; a blank password would leave it in the clear.
constexpr std::string_view keyring_password = "quillmere test keyring\n";

// A file that does not exist yet reads as empty, so the waits below can poll a log before its
// program has made it.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Whether something listens on the unix socket at `path`. The daemon makes the socket's file when it
// binds, a moment before it listens; a client that connects in between is refused and gives up.
bool listens(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  // The name must leave room for a closing zero, which the zeroed address already holds. A longer
  // path counts as not listening.
  if (name.size() >= sizeof(address.sun_path)) return false;
  name.copy(address.sun_path, name.size());
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(probe);
  return connected;
}

// The null-terminated array that `posix_spawnp` takes. It points into `texts`, which must stay
// alive and unchanged while the array is in use.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

PrivateKeyring::PrivateKeyring(KeyringKind kind) : home_(folder_ / "home") {
  std::filesystem::create_directories(home_ / ".local/share");
  std::filesystem::create_directories(folder_ / "run");
  std::filesystem::permissions(folder_ / "run", std::filesystem::perms::owner_all);
  address_ = "unix:path=" + (folder_ / "run/bus").string();
  if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    had_address_ = true;
    old_address_ = old;
  }
  // Set in this process too, so that code under test which looks up the session bus finds this
  // one.
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);

  // A session bus that activates nothing, so that no desktop service starts behind the test's back.
  const std::filesystem::path config = folder_ / "bus.conf";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the bus reads it.
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>" << address_ << "</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                           "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  // With `--nofork` the daemon stays the process that was started, so the pid in `children_` is
  // the one to end.
  start({"dbus-daemon", "--config-file=" + config.string(), "--nofork"}, "", folder_ / "bus.log");
  if (!wait_for([&] { return listens(folder_ / "run/bus"); })) {
    throw std::runtime_error("the test bus did not start: " + read_file(folder_ / "bus.log"));
  }
  start({"dbus-monitor", "--address", address_, "interface='org.freedesktop.Secret.Prompt'"}, "",
        folder_ / "prompts.log");
  // The monitor announces itself once it listens; nothing before that could be seen.
  if (!wait_for([&] { return read_file(folder_ / "prompts.log").find("NameAcquired") != std::string::npos; })) {
    throw std::runtime_error("the bus monitor did not start: " + read_file(folder_ / "prompts.log"));
  }
  if (kind == KeyringKind::without_service) return;

  std::vector<std::string> daemon = {"gnome-keyring-daemon", "--foreground", "--components=secrets"};
  // With this option the daemon reads the password from its standard input, which `start` feeds.
  // `unlock()` sends the same bytes, closing newline included.
  if (kind == KeyringKind::unlocked) daemon.push_back("--unlock");
  start(daemon, kind == KeyringKind::unlocked ? std::string(keyring_password) : "", folder_ / "keyring.log");
  const bool ready = wait_for([&] {
    const auto answer = run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                             "string:org.freedesktop.secrets"});
    if (answer.output.find("boolean true") == std::string::npos) return false;
    // Owning the bus name is enough for a keyring that is not unlocked. An unlocked one is ready
    // only when its alias "default" leads to a collection, without which there is nowhere to store
    // a secret by default.
    if (kind != KeyringKind::unlocked) return true;
    const auto alias = run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                            "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.ReadAlias",
                            "string:default"});
    return alias.output.find("/collection/") != std::string::npos;
  });
  if (!ready) throw std::runtime_error("the test keyring did not start: " + read_file(folder_ / "keyring.log"));
}

PrivateKeyring::~PrivateKeyring() {
  // Last started, first ended: the keyring and the monitor go while their bus still runs. Each is
  // waited for, so none is left writing into the folder.
  for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
    kill(*child, SIGTERM);
    waitpid(*child, nullptr, 0);
  }
  if (had_address_) setenv("DBUS_SESSION_BUS_ADDRESS", old_address_.c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

std::vector<std::string> PrivateKeyring::environment() const {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool replaced = false;
    for (const char* name : {"HOME=", "XDG_RUNTIME_DIR=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=",
                             "DBUS_SESSION_BUS_ADDRESS=", "DISPLAY=", "WAYLAND_DISPLAY="}) {
      // The names include the equals sign, so a longer name with the same beginning is kept.
      // Inherited entries are dropped before the new ones are added, because a duplicate would
      // leave it to the child which one counts.
      replaced = replaced || text.starts_with(name);
    }
    if (!replaced) variables.emplace_back(text);
  }
  // No display: whatever might want to prompt has nowhere to do it.
  variables.push_back("HOME=" + home_.string());
  variables.push_back("XDG_RUNTIME_DIR=" + (folder_ / "run").string());
  variables.push_back("XDG_DATA_HOME=" + (home_ / ".local/share").string());
  variables.push_back("XDG_CONFIG_HOME=" + (home_ / ".config").string());
  variables.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);
  return variables;
}

pid_t PrivateKeyring::start(const std::vector<std::string>& command, const std::string& input,
                            const std::filesystem::path& log) {
  int feed[2];
  // Close-on-exec keeps the child from inheriting the writing end; with it, the child would hold
  // its own input open and never see it end. The copy made on descriptor 0 does not carry the
  // flag.
  if (pipe2(feed, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, feed[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Errors go to the same log, which is what the messages of failed starts quote.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> arguments = command;
  std::vector<std::string> variables = environment();
  pid_t child = 0;
  const int failed = posix_spawnp(&child, arguments[0].c_str(), &actions, nullptr, pointers(arguments).data(),
                                  pointers(variables).data());
  posix_spawn_file_actions_destroy(&actions);
  close(feed[0]);
  // The input is a short password that fits the pipe's buffer, so this does not wait for the child
  // to read.
  if (failed == 0 && !input.empty()) (void)!::write(feed[1], input.data(), input.size());
  // Closing the writing end gives the child its end of input; with an empty `input` that comes at
  // once. It is done before the throw below, so a failed start leaves no descriptor open.
  close(feed[1]);
  if (failed != 0) throw std::runtime_error("could not start " + command[0]);
  children_.push_back(child);
  return child;
}

CommandResult PrivateKeyring::run(const std::vector<std::string>& command) const {
  const std::filesystem::path log = folder_ / "command.log";
  // `start` appends to the log, so an earlier command's output would otherwise be read as this
  // one's. The fixed name also means one command at a time.
  std::filesystem::remove(log);
  // `start` adds the child to `children_`; it is taken out again below, so the list ends as it
  // began.
  auto& self = const_cast<PrivateKeyring&>(*this);
  const pid_t child = self.start(command, "", log);
  int status = 0;
  waitpid(child, &status, 0);
  // Once waited for, the pid may be given to another process, and the destructor must not signal
  // that one.
  std::erase(self.children_, child);
  // A command ended by a signal has no exit code and gives -1.
  return {.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1, .output = read_file(log)};
}

void PrivateKeyring::lock() {
  const auto result = run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                           "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                           "array:objpath:/org/freedesktop/secrets/collection/login"});
  if (result.status != 0) throw std::runtime_error("could not lock the test keyring: " + result.output);
}

void PrivateKeyring::unlock() {
  // The daemon's own way in for a password: a session of its own, then the password in the clear
  // over that session, all on one connection (the session belongs to the connection that opened it).
  GError* error = nullptr;
  const auto fail = [&](const char* doing) {
    // The message is copied before the error that owns it is freed.
    const std::string why = error != nullptr ? error->message : "no answer";
    g_clear_error(&error);
    throw std::runtime_error(std::string("could not unlock the test keyring: ") + doing + ": " + why);
  };
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (connection == nullptr) fail("connect");
  // Releases the connection on each way out, including the throws from `fail`.
  const std::unique_ptr<GDBusConnection, void (*)(gpointer)> owned(connection, g_object_unref);
  constexpr const char* service = "org.freedesktop.secrets";
  GVariant* opened = g_dbus_connection_call_sync(
      connection, service, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
      g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NONE,
      10000, nullptr, &error);
  if (opened == nullptr) fail("open a session");
  GVariant* output = nullptr;
  const char* session = nullptr;
  // The session path is borrowed from `opened`, while `output` is a reference of its own. So
  // `opened` is released only after the call that uses the path.
  g_variant_get(opened, "(v&o)", &output, &session);
  const std::string_view password = keyring_password;
  // The secret is made of the session, the parameters (empty for a plain session), the password's
  // bytes and their content type. It is a floating reference that the call's arguments take over,
  // so it is not released here.
  GVariant* secret = g_variant_new(
      "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password.data(), password.size(), 1), "text/plain");
  GVariant* unlocked = g_dbus_connection_call_sync(
      connection, service, "/org/freedesktop/secrets", "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
      "UnlockWithMasterPassword", g_variant_new("(o@(oayays))", "/org/freedesktop/secrets/collection/login", secret),
      nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  // Both are released before the answer is checked, since `fail` throws.
  g_variant_unref(output);
  g_variant_unref(opened);
  if (unlocked == nullptr) fail("give the password");
  g_variant_unref(unlocked);
}

bool PrivateKeyring::prompted() const {
  // The monitor's log covers the whole life of this object, so one earlier prompt keeps the answer
  // true.
  const std::string calls = read_file(folder_ / "prompts.log");
  return calls.find("member=Prompt") != std::string::npos;
}

}  // namespace qlm_test::net
