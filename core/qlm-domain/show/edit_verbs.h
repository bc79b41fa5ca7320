// The show editor's element settings and slide-strip actions, as undo names them. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/qlm-domain/id.h"

namespace qlm_domain {

enum class ElementSetting : std::uint8_t {
  Fill,
  Fit,
  Loops,
  Plays,
  Volume,
  Name,
  Title,
  Url,
  Shows,
  TooLong,
  TwelveHour,
  Seconds,
};

// Consecutive edits under one key merge into one undo step. Only typed or dragged settings have one.
std::optional<std::string> coalesce_key(ElementSetting setting, ShowId show, std::size_t slide,
                                        std::size_t element);

enum class StripVerb : std::uint8_t { Move, Paste, Duplicate, Cut, Delete };

// "Move slide", "Delete slides".
std::string label_of(StripVerb verb, std::size_t slides);

}  // namespace qlm_domain
