/*
 * Builds the names that undo gives to edits: a key for each element setting that may merge, and a
 * label for each slide-strip action.
 */
#include "core/qlm-domain/show/edit_verbs.h"

#include <fmt/format.h>

#include "core/qlm-domain/enum_names.h"

namespace qlm_domain {

// The slide and element positions are part of the key, so typing in two boxes in turn gives
// separate undo steps.
std::optional<std::string> coalesce_key(ElementSetting setting, ShowId show, std::size_t slide,
                                        std::size_t element) {
  const auto key = [&](std::string_view word) {
    return fmt::format("show:{}:slides[{}].elements[{}].{}", show.value, slide, element, word);
  };
  switch (setting) {
    case ElementSetting::Volume: return key("Volume");
    case ElementSetting::Name: return key("Name");
    case ElementSetting::Title: return key("Subtitle");
    case ElementSetting::Url: return key("Url");
    default: return std::nullopt;
  }
}

std::string label_of(StripVerb verb, std::size_t slides) {
  constexpr EnumNames<StripVerb, StripVerb::Delete> words{{"Move", "Paste", "Duplicate", "Cut", "Delete"}};
  // Zero slides takes the plural too.
  return fmt::format("{} {}", words.of(verb), slides == 1 ? "slide" : "slides");
}

}  // namespace qlm_domain
