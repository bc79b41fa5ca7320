/*
 * Turns what Qt tells of a screen into a `ScreenIdentity` whose hash names the screen itself and
 * not its place on the desktop. The maker, model and serial texts become numbers, which are hashed
 * together with the physical size. The connector's name joins the hash only when those facts are
 * missing or another attached screen has the same ones. That choice is remembered in a static map
 * for the life of the process, so the hash can depend on earlier calls.
 */
#include "platform/screens/screen_identity.h"

#include <fmt/format.h>

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>

#include "core/qlm-base/format.h"

namespace qlm {
namespace {

// Negative values and NaN fail the comparison and give 0. Large ones are capped first, because
// converting a double beyond the target's range is undefined.
std::uint32_t roundedOrZero(double value) {
  return value > 0 ? static_cast<std::uint32_t>(std::min(std::round(value), double{UINT32_MAX})) : 0;
}

// The desktop gives a screen's maker, model and serial number as texts.
std::uint32_t numberOf(const QString& text) {
  if (text.isEmpty()) return 0;
  return qFromBigEndian<quint32>(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).constData());
}

// Goes by the start of the connector's name: "eDP-1" is built in, "DP-1" and "HDMI-A-1" are not.
bool isBuiltinPanel(const QScreen& screen) {
  return std::ranges::any_of(std::array{u"eDP", u"LVDS", u"DSI"}, [&](QStringView kind) {
    return screen.name().startsWith(kind, Qt::CaseInsensitive);
  });
}

ScreenFacts factsOf(const QScreen& screen) {
  return {numberOf(screen.manufacturer()), numberOf(screen.model()),       numberOf(screen.serialNumber()),
          screen.physicalSize().width(),   screen.physicalSize().height(), isBuiltinPanel(screen)};
}

// Of several identical screens one keeps the plain hash. It is remembered, so that plugging in or
// pulling out its twin does not change the identity of a screen that is on air.
bool keepsPlainHash(const QScreen& screen, const ScreenHash& plain) {
  // Keyed by plain hash and connector; true means that the connector got the plain hash, false
  // that it was refused.
  static std::map<std::pair<ScreenHash, QString>, bool> decided;
  // A refusal holds even after the twin has been pulled out, or the remaining screen would change
  // its identity.
  if (const auto known = decided.find({plain, screen.name()}); known != decided.end() && !known->second) {
    return false;
  }

  std::vector<QString> rivals;
  for (const QScreen* other : QGuiApplication::screens()) {
    if (screenHash(factsOf(*other)) == plain) rivals.push_back(other->name());
  }
  // Sorting makes the first choice independent of which screen is asked about first. With twins on
  // DP-1 and DP-2, DP-1 keeps the plain hash and DP-2 is hashed with its connector.
  std::ranges::sort(rivals);
  // A connector that already has the plain hash goes before the alphabet: if DP-2 has it, a twin
  // plugged into DP-1 later is refused.
  auto keeper = std::ranges::find_if(rivals, [&](const QString& connector) {
    const auto known = decided.find({plain, connector});
    return known != decided.end() && known->second;
  });
  if (keeper == rivals.end()) {
    keeper = std::ranges::find_if(
        rivals, [&](const QString& connector) { return !decided.contains({plain, connector}); });
  }
  return decided[{plain, screen.name()}] = keeper == rivals.end() || *keeper == screen.name();
}

ScreenHash hashOf(const QScreen& screen) {
  const ScreenFacts facts = factsOf(screen);
  // Without any of the three texts only the size and the built-in flag are left, which other
  // screens may well share, so the connector is always mixed in.
  const bool describesItself = facts.vendor != 0 || facts.model != 0 || facts.serial != 0;
  const ScreenHash plain = screenHash(facts);
  return describesItself && keepsPlainHash(screen, plain) ? plain : screenHash(facts, screen.name());
}

QString nameOf(const QScreen& screen) {
  if (isBuiltinPanel(screen)) return "Built-in display";
  return screen.model().isEmpty() ? screen.name() : screen.model();
}

}  // namespace

ScreenHash screenHash(const ScreenFacts& facts, const QString& connector) {
  // The layout is the tag, a zero byte, five 32-bit numbers, the built-in flag and the connector:
  // 13 + 20 + 1 = 34 bytes before the connector. The zero is appended by itself because the
  // constructor stops at the end of the literal.
  QByteArray input("mg.screen.v1");
  input.append('\0');
  for (const std::uint32_t number : {facts.vendor, facts.model, facts.serial, roundedOrZero(facts.widthMm),
                                     roundedOrZero(facts.heightMm)}) {
    // A fixed byte order gives the same hash on every processor.
    const quint32 bigEndian = qToBigEndian(number);
    input.append(reinterpret_cast<const char*>(&bigEndian), sizeof bigEndian);
  }
  input.append(static_cast<char>(facts.isBuiltin)).append(connector.toUtf8());

  ScreenHash hash;
  std::ranges::copy(QCryptographicHash::hash(input, QCryptographicHash::Sha256), hash.begin());
  return hash;
}

ScreenIdentity ScreenIdentity::read(const QScreen& screen) {
  const QRect bounds = screen.geometry();
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QPoint position = bounds.topLeft() - (primary != nullptr ? primary->geometry().topLeft() : QPoint());
  // Qt's geometry is in device-independent pixels, so the size is scaled back: 1280 wide at 1.5 is
  // 1920 pixels.
  const double scale = screen.devicePixelRatio();
  ScreenIdentity identity{.edidHash = hashOf(screen),
                          .name = nameOf(screen),
                          .positionX = position.x(),
                          .positionY = position.y(),
                          .widthPixels = roundedOrZero(bounds.width() * scale),
                          .heightPixels = roundedOrZero(bounds.height() * scale),
                          .scale = static_cast<float>(scale),
                          .displayID = displayIdOf(screen),
                          .isBuiltin = isBuiltinPanel(screen)};
  // A rate below 1 Hz is taken as unknown and leaves the default in place; 59.94 Hz is stored as
  // 59940.
  if (screen.refreshRate() >= 1) identity.refreshMillihertz = roundedOrZero(screen.refreshRate() * 1000);
  return identity;
}

std::vector<ScreenIdentity> ScreenIdentity::readAll() {
  std::vector<ScreenIdentity> identities;
  for (const QScreen* screen : QGuiApplication::screens()) identities.push_back(read(*screen));
  return identities;
}

std::uint64_t ScreenIdentity::outputID() const {
  return std::max<std::uint64_t>(qFromBigEndian<quint64>(edidHash.data()), 1);
}

std::string ScreenIdentity::hexHash() const { return qlm_base::to_hex(edidHash); }

std::uint32_t displayIdOf(const QScreen& screen) { return numberOf(screen.name()); }

QScreen* screenOfDisplay(std::uint32_t displayID) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (displayIdOf(*screen) == displayID) return screen;
  }
  return nullptr;
}

}  // namespace qlm
