// A sound server of the test's own, with one silent sink, "room", whose monitor is the room's
// microphone: the test may unplug that input, or kill the whole server, while the program runs.
// The desktop's own server serves the other tests. Main thread only.
#pragma once

#include <QString>
#include <filesystem>
#include <memory>

#include "tests/support/process/child_program.h"

namespace qlm_test {

class SoundServer {
 public:
  // Listens on a socket at `socket`; throws if it does not come up.
  explicit SoundServer(const std::filesystem::path& socket);
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  ~SoundServer();

  // For PULSE_SERVER, or pactl's -s.
  [[nodiscard]] QString address() const;
  void kill();

  // Takes the room's sink away, and its monitor with it, as when a microphone is pulled out; and
  // puts it back.
  void unplugRoom();
  void plugRoomIn();
  // Plays a sound file into the room, to its end.
  void play(const std::filesystem::path& sound) const;

 private:
  [[nodiscard]] QString pactl(const QStringList& arguments) const;

  std::filesystem::path socket_;
  std::unique_ptr<ChildProgram> process_;
  QString roomModule_;
};

}  // namespace qlm_test
