// The menu of ways to add a slide to a show. Plain values; any thread.
#pragma once

#include <QString>
#include <cstdint>

namespace qlm {

enum class ShowNewSlideKind : std::uint8_t { text, media, blank, copy };
[[nodiscard]] QString rawValue(ShowNewSlideKind kind);

struct ShowNewSlideItem {
  ShowNewSlideKind kind{};
  QString title;

  // "show-strip-new-slide-blank" and so on.
  [[nodiscard]] QString identifier() const { return "show-strip-new-slide-" + rawValue(kind); }
  bool operator==(const ShowNewSlideItem&) const = default;
};

}  // namespace qlm
