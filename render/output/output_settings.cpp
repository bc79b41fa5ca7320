/*
 * Reads the menu-bar screen setting from text and turns it into a filter that asks admits about a
 * screen.
 */
#include "render/output/output_settings.h"

#include <QGuiApplication>

#include "core/qlm-base/text/text.h"

namespace qlm {

OutputSettings OutputSettings::from(const std::map<std::string, std::string>& settings) {
  const auto setting = settings.find(includeMenuBarScreenKey);
  if (setting == settings.end()) return {};
  // Case and surrounding blanks do not matter: " TRUE " counts as true, while "on" or an empty
  // value counts as false.
  const std::string value = qlm_base::to_ascii_lower(qlm_base::trim(setting->second));
  return {value == "true" || value == "1" || value == "yes"};
}

ScreenFilter OutputSettings::screenFilter() const {
  // The flag is copied, so the filter may outlive these settings. The primary screen and the
  // screen count are looked up at each call.
  return [include = includeMenuBarScreen](const QScreen& screen) {
    return admits(&screen == QGuiApplication::primaryScreen(),
                  static_cast<int>(QGuiApplication::screens().size()), include);
  };
}

}  // namespace qlm
