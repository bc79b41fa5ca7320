/*
 * Builds the lowest level of the theme cascade from the built-in presentation theme and the stored
 * settings, and answers which default theme belongs to a kind of item. Settings that cannot be
 * read are logged once for each distinct text, not at each resolution.
 */
#include "core/qlm-store/resolve/floor.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <utility>

#include "core/qlm-base/guarded.h"
#include "core/qlm-base/log.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_store {

using namespace qlm_domain;

namespace {

// Whether this reading is of an unreadable row that has not been reported yet. Every take of a
// slide resolves, so reporting each reading would flood the log.
bool is_first_report(const Library& library, const SettingsReading& reading) {
  // Shared by all resolutions in the process, whatever their thread, hence the lock. It is keyed
  // by root, so that libraries do not silence each other.
  static qlm_base::Guarded<std::map<std::filesystem::path, std::string>> reported_rows;
  auto reported = reported_rows.lock();
  if (!reading.unreadable) {
    // Forgotten once the row reads well, so that the same bad text is reported again if it
    // returns.
    reported->erase(library.root());
    return false;
  }
  const auto [last, is_new] = reported->try_emplace(library.root(), reading.stored_text);
  // Readings of "a", "a", "b" answer true, false, true. The exchange also records the new text for
  // the next comparison.
  return is_new || std::exchange(last->second, reading.stored_text) != reading.stored_text;
}

}  // namespace

Floor Floor::read(const Library& library, Db& db) {
  const SettingsReading reading = SettingsStore(db).read();
  if (is_first_report(library, reading)) {
    qlm_base::LogSink(library.root())
        .warn("settings",
              fmt::format("the settings row \"{}\" is not valid settings ({}); resolving with the "
                          "built-in transitions until it is rewritten",
                          settings_key, *reading.unreadable));
  }

  Floor floor{.theme = Theme::default_presentation(), .defaults = reading.settings.item_type_themes};
  const OutputTransitionSettings& transitions = reading.settings.output_transitions;
  // A transition that is not set leaves the built-in theme's own in place.
  if (transitions.words) floor.theme.transition = transitions.words;
  if (transitions.background) floor.theme.background_transition = transitions.background;
  if (transitions.next_item) floor.theme.next_item_transition = transitions.next_item;
  return floor;
}

ThemeId Floor::default_for(ItemKind kind) const {
  switch (kind) {
    case ItemKind::Song: return defaults.song;
    case ItemKind::Scripture: return defaults.scripture;
    case ItemKind::Show: return defaults.show;
    case ItemKind::Media: return defaults.media;
    // Other kinds have no default, which the zero id expresses.
    default: return {};
  }
}

}  // namespace qlm_store
