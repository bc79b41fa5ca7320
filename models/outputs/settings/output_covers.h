// The cover: the still that the Cover key lays over the audience outputs. Part of
// OutputSettingsModel; main thread only.
#pragma once

#include <vector>

#include "models/outputs/settings/output_requests.h"
#include "platform/desktop/picture_files.h"

namespace qlm {

struct LogoRow {
  std::uint64_t id = 0;
  QString name;
  // Of the engine's own copy.
  QString path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool isBuiltin = false;
  bool operator==(const LogoRow&) const = default;
};

// With `shows`, the caption is the configured cover's name.
enum class LogoCaption : std::uint8_t { unread, missing, none, shows };

class OutputCovers {
 public:
  static constexpr std::size_t recentLogoLimit = 4;
  static inline const QString builtinLogoTitle = "Quillmere";
  static inline const QString builtinLogoTooltip = "Show the Quillmere cover. Works any time, live or not";
  static inline const QString logoFileMissingCaption = "Cover file missing";

  OutputCovers(const OutputRequests& requests, const Published<bool>& isOnAir,
               std::function<void()> reloadSettings)
      : requests_(requests), isOnAir_(isOnAir), reloadSettings_(std::move(reloadSettings)) {}

  // The last chosen first and the built-in one last.
  Published<std::vector<LogoRow>> recentLogos;
  // While the chosen file is missing, the built-in cover that stands in for it.
  Published<std::optional<LogoRow>> configuredLogo;
  Published<LogoCaption> logoCaption;

  [[nodiscard]] std::vector<LogoRow> recentLogoTiles() const;
  [[nodiscard]] std::optional<LogoRow> builtinLogo() const;
  [[nodiscard]] bool isLogoSelected(std::uint64_t logo) const;
  [[nodiscard]] bool isBuiltinLogoSelected() const;
  // What the Cover key would draw; empty when that is not known.
  [[nodiscard]] QString liveLogoPath() const { return configuredLogo() ? configuredLogo()->path : QString(); }
  // Of a cover's file, at a size for the console; null until it has been read.
  [[nodiscard]] QImage picture(const QString& path) { return pictures_.picture(path); }
  // Importing is held while the service is on air; picking a recent cover is not.
  [[nodiscard]] bool canChooseLogo() const { return !isOnAir_(); }
  [[nodiscard]] QString chooseLogoHelp() const;

  // Each answers whether the cover was changed.
  bool configureLogo(std::uint64_t logo);
  bool chooseBuiltinLogo() { return configureLogo(0); }
  bool chooseLogo(const QString& path);

  void reloadLogos();
  void apply(const pb::GetSettingsResponse& settings);

 private:
  static constexpr std::uint32_t pictureWidth = 1280;

  const OutputRequests& requests_;
  const Published<bool>& isOnAir_;
  const std::function<void()> reloadSettings_;
  PictureFiles pictures_{pictureWidth};
};

}  // namespace qlm
