// The style row of a show's words: Background, Font and Size, set for the whole deck or for one slide
// over what the theme gives. Plain values; any thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "core/qlm-proto/messages.h"
#include "models/show/editor/show_block_values.h"

namespace qlm {

// In the order of the scope switch.
enum class ShowStyleScope : std::uint8_t { slide, deck };
inline constexpr std::array allShowStyleScopes{ShowStyleScope::slide, ShowStyleScope::deck};
[[nodiscard]] QString rawValue(ShowStyleScope scope);
// "This slide" or "Deck".
[[nodiscard]] QString title(ShowStyleScope scope);

// In the order of the rows.
enum class ShowStyleKey : std::uint8_t { background, font, size };
inline constexpr std::array allShowStyleKeys{ShowStyleKey::background, ShowStyleKey::font,
                                             ShowStyleKey::size};
// "background", "font", "size": the word of edit paths, coalescing keys and sentences.
[[nodiscard]] QString rawValue(ShowStyleKey key);
// "Background", "Font", "Size".
[[nodiscard]] QString label(ShowStyleKey key);

// What a style edit addresses.
struct ShowStyleTarget {
  static const ShowStyleTarget deck;
  [[nodiscard]] static ShowStyleTarget slide(int index) { return {ShowStyleScope::slide, index}; }

  ShowStyleScope scope = ShowStyleScope::deck;
  // For the slide scope.
  std::optional<int> slideIndex;

  bool operator==(const ShowStyleTarget&) const = default;
};
inline const ShowStyleTarget ShowStyleTarget::deck{};

// One row of the style controls.
struct ShowStyleItem {
  ShowStyleKey key{};
  // As the edits take it: a colour text, a font family, a size as decimal text; empty for none.
  QString value;
  QString title;
  ShowBlockChoices choices;
  bool isColor = false;
  // This scope sets the key itself.
  bool overridden = false;
  // Why the key can't be seen on the addressed slide.
  std::optional<QString> blocked;
  std::optional<pb::Rgba> swatch;
  // The value shown is the theme's.
  bool isDefault = false;
  bool offersDefault = false;

  bool operator==(const ShowStyleItem& other) const;
};

}  // namespace qlm
