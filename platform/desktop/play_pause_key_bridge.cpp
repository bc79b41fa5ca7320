/*
 * Puts an MPRIS player on the session bus while the reported state is not idle, and turns its
 * method calls into key presses. Leaving idle creates the player, each change is announced by a
 * signal, and going idle destroys it, which gives the name back. The player reads the state from
 * the bridge whenever it builds its properties, so the new state must be stored before it is
 * announced.
 */
#include "platform/desktop/play_pause_key_bridge.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <optional>

#include "platform/desktop/bus_call.h"
#include "platform/strings.h"

namespace qlm {
namespace {

constexpr auto playerPath = "/org/mpris/MediaPlayer2";
constexpr auto rootInterface = "org.mpris.MediaPlayer2";
constexpr auto playerInterface = "org.mpris.MediaPlayer2.Player";
constexpr auto mediaPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr BusService busItself{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus"};
constexpr auto title = "Quillmere";

// The process ID keeps the names of two running copies apart: process 4242 asks for
// "org.mpris.MediaPlayer2.quillmere.instance4242".
QString busName() { return qformat("{}.quillmere.instance{}", rootInterface, QCoreApplication::applicationPid()); }

std::optional<PlayPauseKey> keyOf(const QString& method) {
  if (method == "PlayPause") return PlayPauseKey::toggle;
  if (method == "Play") return PlayPauseKey::play;
  if (method == "Pause") return PlayPauseKey::pause;
  return std::nullopt;
}

}  // namespace

// Qt hands it the bus's calls on the thread that it lives on.
class PlayPauseKeyBridge::Player final : public QDBusVirtualObject {
 public:
  explicit Player(const PlayPauseKeyBridge& bridge) : bridge_(bridge) {
    // The object comes before the name, so that a desktop that reacts to the new name finds
    // something to answer it. The destructor goes the other way round.
    bus_.registerVirtualObject(playerPath, this);
    // The 0U must stay unsigned, as RequestName takes its flags as a uint32. Nobody waits for the
    // answer.
    callBus(bus_, busItself, "RequestName", {busName(), 0U});
  }

  ~Player() override {
    callBus(bus_, busItself, "ReleaseName", {busName()});
    bus_.unregisterObject(playerPath);
  }

  void announceState() {
    // The last argument lists properties that changed without a value; it is empty because the
    // values are all sent along.
    bus_.send(QDBusMessage::createSignal(playerPath, mediaPropertiesInterface, "PropertiesChanged")
              << playerInterface << properties(playerInterface) << QStringList());
  }

  QString introspect(const QString&) const override {
    return qformat(R"(<interface name="{}"/><interface name="{}">)"
                   R"(<method name="PlayPause"/><method name="Play"/><method name="Pause"/></interface>)",
                   rootInterface, playerInterface);
  }

  bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override {
    if (call.interface() == mediaPropertiesInterface) return answerProperties(call);
    const auto key = keyOf(call.member());
    if (!key) return false;
    // Replies before the callback, which may report idle and so destroy this object. Nothing after
    // the callback touches a member.
    bus_.send(call.createReply());
    if (bridge_.onPress) bridge_.onPress(*key);
    return true;
  }

 private:
  bool answerProperties(const QDBusMessage& call) {
    const QVariantMap all = properties(call.arguments().value(0).toString());
    const QVariant one = all.value(call.arguments().value(1).toString());
    if (call.member() == "GetAll") return bus_.send(call.createReply(all));
    // Get must return a variant, hence the wrapping. An unknown property, or a method such as Set,
    // ends in false, which Qt answers with an error.
    return call.member() == "Get" && one.isValid() && bus_.send(call.createReply(QVariant::fromValue(QDBusVariant(one))));
  }

  [[nodiscard]] QVariantMap properties(const QString& interface) const {
    if (interface == rootInterface) {
      return {{"Identity", title}, {"DesktopEntry", "quillmere"}, {"CanQuit", false}, {"CanRaise", false}, {"HasTrackList", false}};
    }
    if (interface != playerInterface) return {};
    // MPRIS wants the track ID as an object path, not as a string.
    const QVariantMap track{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/quillmere/OnAir"))},
                            {"xesam:title", title}};
    return {{"PlaybackStatus", bridge_.shown() == PlayPauseKeyState::playing ? "Playing" : "Paused"},
            {"Metadata", track},
            {"CanControl", true},
            {"CanPlay", true},
            {"CanPause", true},
            {"CanSeek", false},
            {"CanGoNext", false},
            {"CanGoPrevious", false}};
  }

  const PlayPauseKeyBridge& bridge_;
  QDBusConnection bus_ = QDBusConnection::sessionBus();
};

PlayPauseKeyBridge::PlayPauseKeyBridge() = default;
PlayPauseKeyBridge::~PlayPauseKeyBridge() = default;

void PlayPauseKeyBridge::report(PlayPauseKeyState state) {
  // Stores the new state and compares the old one in a single step: a second "playing" in a row
  // announces nothing.
  if (std::exchange(shown_, state) == state) return;
  if (state == PlayPauseKeyState::idle) return player_.reset();
  if (!player_) player_ = std::make_unique<Player>(*this);
  player_->announceState();
}

}  // namespace qlm
