// Which reading the scripture deck has open: one that was looked up, or else one of the playlist's.
// Part of ScriptureDeckModel, which alone changes it; main thread only.
#pragma once

#include <optional>
#include <vector>

#include "models/live/outline/nodes.h"
#include "models/scripture/scripture_values.h"
#include "platform/published.h"

namespace qlm {

class Preferences;

struct ScriptureReading {
  pb::ScriptureRef reference;
  QString title;
};

class OpenReading {
 public:
  Published<std::optional<ScriptureReading>> lookup;

  [[nodiscard]] const std::vector<ScripturePassage>& passages() const { return passages_(); }
  // The playlist's reading, even while a lookup stands in front of it. Null when it has none.
  [[nodiscard]] const ScripturePassage* passage() const;
  // Null when there is nothing to read.
  [[nodiscard]] const pb::ScriptureRef* reference() const;
  [[nodiscard]] QString title() const;
  [[nodiscard]] std::optional<int> indexOf(const pb::ScriptureRef& reference) const;

  // The open passage is found again by its reference, or failing that by its row.
  void setPlan(const ServiceItems& items);
  void openPassage(int index);

 private:
  Published<std::vector<ScripturePassage>> passages_;
  Published<int> openIndex_;
};

// Where the deck was last reading. An entry that is incomplete or out of range counts as none.
[[nodiscard]] std::optional<ScriptureReading> savedPosition(const Preferences& preferences);
void savePosition(Preferences& preferences, const ScriptureReading& reading);

}  // namespace qlm
