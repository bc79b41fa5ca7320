/*
 * Runs PulseAudio as a child process on a socket of its own and steers it through pactl, which is
 * pointed at that socket. roomModule_ holds the index of the loaded sink and is empty while the
 * room is unplugged, so plugging or unplugging twice does nothing more. Both wait until the
 * server's list of sources shows the change.
 */
#include "tests/support/app/sound_server.h"

#include <QProcessEnvironment>
#include <stdexcept>

#include "platform/strings.h"
#include "tests/support/app/running_program.h"
#include "tests/support/qt_test.h"

namespace qlm_test {

namespace fs = std::filesystem;

SoundServer::SoundServer(const fs::path& socket) : socket_(socket) {
  auto environment = QProcessEnvironment::systemEnvironment();
  // Kept off the session bus, where the desktop's server holds the name.
  environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + qlm::fromPath(socket) + ".nobus");
  environment.remove("DISPLAY");
  // With -n the default configuration is left out, so the server has only the socket module until
  // the room is loaded. Staying in the foreground keeps it this child, which kill() can end.
  process_ = std::make_unique<ChildProgram>(
      "pulseaudio",
      QStringList{"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                  qlm::qformat("-Lmodule-native-protocol-unix auth-anonymous=1 socket={}", socket.string())},
      environment.toStringList());
  if (!eventually([&] { return pactl({"info"}).contains("Server Name"); })) {
    throw std::runtime_error("the sound server did not start");
  }
  plugRoomIn();
}

SoundServer::~SoundServer() { kill(); }

QString SoundServer::address() const { return "unix:" + qlm::fromPath(socket_); }

void SoundServer::kill() {
  process_->kill();
  (void)process_->waitForFinished(patience);
}

QString SoundServer::pactl(const QStringList& arguments) const { return runTool("pactl", QStringList{"-s", address()} + arguments); }

void SoundServer::unplugRoom() {
  if (roomModule_.isEmpty()) return;
  (void)pactl({"unload-module", roomModule_});
  // Cleared before the wait, so that plugRoomIn loads a new sink even after a throw here.
  roomModule_.clear();
  if (!eventually([&] { return !pactl({"list", "short", "sources"}).contains("room.monitor"); })) {
    throw std::runtime_error("the room's input did not go");
  }
}

void SoundServer::plugRoomIn() {
  if (!roomModule_.isEmpty()) return;
  // pactl prints the new module's index, which unloading needs; an empty one fails at once,
  // without the wait.
  roomModule_ = pactl({"load-module", "module-null-sink", "sink_name=room", "norewinds=1"}).trimmed();
  if (roomModule_.isEmpty() || !eventually([&] { return pactl({"list", "short", "sources"}).contains("room.monitor"); })) {
    throw std::runtime_error("the room's input did not come");
  }
}

void SoundServer::play(const fs::path& sound) const {
  runTool("paplay", {"-s", address(), "-d", "room", qlm::fromPath(sound)});
}

}  // namespace qlm_test
