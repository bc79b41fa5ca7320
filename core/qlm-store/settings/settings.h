// This installation's typed settings and their stored JSON form. An id of zero means none.
// Plain values; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-domain/stage/clock.h"
#include "core/qlm-domain/stage/output.h"
#include "core/qlm-domain/transition.h"

namespace qlm_store {

// Where the operator has set none, the built-in transition applies.
struct ClearTransitionSettings {
  std::optional<qlm_domain::Transition> clear_words;
  std::optional<qlm_domain::Transition> to_black;
  std::optional<qlm_domain::Transition> logo;

  bool operator==(const ClearTransitionSettings&) const = default;
};

struct OutputTransitionSettings {
  std::optional<qlm_domain::Transition> words;
  std::optional<qlm_domain::Transition> background;
  std::optional<qlm_domain::Transition> next_item;

  bool operator==(const OutputTransitionSettings&) const = default;
};

// The theme that an item of each kind starts from.
struct ItemTypeThemes {
  qlm_domain::ThemeId song;
  qlm_domain::ThemeId scripture;
  qlm_domain::ThemeId show;
  qlm_domain::ThemeId media;

  bool operator==(const ItemTypeThemes&) const = default;
};

struct AssistantSettings {
  bool enabled = false;
  // Bit n - 1 grants the permission numbered n. The default is to read the library only.
  std::uint8_t permissions = 1;
  std::optional<std::uint16_t> port;

  bool operator==(const AssistantSettings&) const = default;
};

struct RemoteSettings {
  bool enabled = false;
  std::optional<std::uint16_t> port;

  bool operator==(const RemoteSettings&) const = default;
};

struct SyncSettings {
  bool publish_live = true;
  // The church server's address; empty when this computer is not linked. The link's secret is
  // never here: it lives in the desktop's secret store.
  std::optional<std::string> server;

  bool operator==(const SyncSettings&) const = default;
};

struct UpdateSettings {
  bool early_access = false;

  bool operator==(const UpdateSettings&) const = default;
};

// A timer on the wall clock, which unlike the engine's outlives a restart.
struct SavedTimer {
  qlm_domain::TimerId id;
  bool running = false;
  std::uint64_t elapsed_ns = 0;
  std::uint64_t started_unix_ns = 0;
  // Absent for a timer that counts up.
  std::optional<std::uint64_t> deadline_unix_ns;
  std::optional<std::uint64_t> stopped_unix_ns;
  std::string name;
  // Present for a countdown of a length, as against one to a time.
  std::optional<std::uint64_t> length_ns;
  qlm_domain::CountdownAtZero at_zero = qlm_domain::CountdownAtZero::Hold;
  qlm_domain::CountdownFormat format = qlm_domain::CountdownFormat::MinutesSeconds;

  bool operator==(const SavedTimer&) const = default;
};

// Scripture that went live.
struct RecentReading {
  static constexpr std::size_t most_kept = 20;

  std::string label;
  std::optional<qlm_domain::ScriptureRef> reference;
  std::uint64_t went_live_unix_ms = 0;

  // Enters a reading into a newest-first list, in which a label stands once whatever its case. True
  // when the list changed.
  static bool note(std::vector<RecentReading>& list, RecentReading reading);

  bool operator==(const RecentReading&) const = default;
};

struct Settings {
  std::vector<qlm_domain::Output> outputs;
  // Bit s is set once slot s has been given to an output, so that none is given twice.
  std::uint64_t slots_ever_used = 0;
  // None is the built-in cover.
  qlm_domain::LogoId logo;
  // A logo chosen before logos had a store of their own; start-up migrates it.
  qlm_domain::MediaId logo_media;
  bool first_run_completed = false;
  ClearTransitionSettings clear_transitions;
  OutputTransitionSettings output_transitions;
  ItemTypeThemes item_type_themes;
  AssistantSettings assistant;
  std::vector<SavedTimer> timers;
  std::vector<RecentReading> recent_scripture;
  RemoteSettings remote;
  SyncSettings sync;
  UpdateSettings updates;

  bool operator==(const Settings&) const = default;
};

[[nodiscard]] std::string encode_settings(const Settings& settings);
// The settings, or what is wrong with the text.
[[nodiscard]] std::expected<Settings, std::string> decode_settings(std::string_view text);

}  // namespace qlm_store
