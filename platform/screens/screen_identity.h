// What is known of one physical screen, with a hash that survives unplugging, rearranging and
// restarting. A plain value; reading screens is for the main thread only.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QScreen;

namespace qlm {

using ScreenHash = std::array<std::uint8_t, 32>;

// What a screen says of itself. These bytes are hashed and the hash is stored with each configured
// output: change how, and every saved output loses its screen.
struct ScreenFacts {
  std::uint32_t vendor = 0;
  std::uint32_t model = 0;
  std::uint32_t serial = 0;
  double widthMm = 0;
  double heightMm = 0;
  bool isBuiltin = false;
};

// `connector` is mixed in only for a screen that its facts alone do not single out.
[[nodiscard]] ScreenHash screenHash(const ScreenFacts& facts, const QString& connector = {});

struct ScreenIdentity {
  ScreenHash edidHash{};
  QString name;
  std::int32_t positionX = 0;  // of the top left corner, from that of the primary screen
  std::int32_t positionY = 0;
  std::uint32_t widthPixels = 0;
  std::uint32_t heightPixels = 0;
  std::uint32_t refreshMillihertz = 60'000;
  float scale = 1;
  std::uint32_t displayID = 0;  // stands for the connector that the screen is plugged into
  bool isBuiltin = false;

  [[nodiscard]] static ScreenIdentity read(const QScreen& screen);
  // Every attached screen, the primary one first.
  [[nodiscard]] static std::vector<ScreenIdentity> readAll();

  // The id of this screen's output; never 0.
  [[nodiscard]] std::uint64_t outputID() const;
  [[nodiscard]] std::string hexHash() const;
  // The hash as the engine's messages carry it.
  [[nodiscard]] std::string hashBytes() const { return {edidHash.begin(), edidHash.end()}; }

  bool operator==(const ScreenIdentity&) const = default;
};

[[nodiscard]] std::uint32_t displayIdOf(const QScreen& screen);
// Null when no attached screen has the id.
[[nodiscard]] QScreen* screenOfDisplay(std::uint32_t displayID);

}  // namespace qlm
