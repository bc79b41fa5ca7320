/*
 * Shows timing figures as one translucent panel quad with a glyph quad for each visible character.
 * A frame that is due asks the counters and rebuilds the glyph list; the frames between draw the
 * kept list again. Layout is done in character cells, which one helper turns into fractions of the
 * output for panel and text alike.
 */
#include "render/diagnostics/hud.h"

#include <algorithm>
#include <cstdlib>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/text/text.h"

namespace qlm {
namespace {

constexpr std::uint64_t refreshIntervalNs = 200'000'000;
constexpr std::size_t lineCount = std::tuple_size_v<HudText>;
constexpr float panelAlpha = 0.6F;

// A whole multiple of the font's 8 pixels: 16 at 1080 rows, 32 at 2160.
std::uint32_t cellPixels(std::uint32_t screenHeight) { return 8 * std::max(screenHeight / 540, 2U); }

}  // namespace

bool Hud::isEnabled() {
  const char* value = std::getenv(environmentKey);
  // An unset variable reads as the empty word, so the panel stays off. " Off " is trimmed and
  // lowered to "off" and counts as off too, while "1" or any word not listed below turns it on.
  const std::string word = qlm_base::to_ascii_lower(qlm_base::trim(value != nullptr ? value : ""));
  return !word.empty() && word != "0" && word != "no" && word != "off" && word != "false";
}

Hud::Hud(ScreenIdentity identity, std::uint8_t slot, Counters counters)
    : identity_(std::move(identity)), slot_(slot), counters_(std::move(counters)) {
  // Room for 6 lines of 56 characters, 336 quads, so refilling the list never has to grow it.
  glyphs_.reserve(lineCount * HudLine::columns);
}

bool Hud::isDue() const { return qlm_base::now_ns() >= nextRefreshNs_; }

void Hud::encode(QuadRenderer& renderer, const DrawSurface& surface) {
  if (isDue()) refresh();
  // Text fills columns 1 to 57 and rows 1 to 7. The panel runs from 0.5 to 57.5 and from 0.5 to
  // 7.5, which leaves half a cell of margin all round.
  QlmQuad panel = quadAt({0.5, 0.5, HudLine::columns + 1, lineCount + 1}, QLM_SHADER_SOLID);
  panel.color[3] = panelAlpha;
  // An overlay call takes its shader from its first quad, so the panel and the glyphs need a call
  // each, panel first to lie beneath.
  renderer.encodeOverlay({&panel, 1}, surface, nullptr);
  renderer.encodeOverlay(glyphs_, surface, &font_.atlas());
  ++stats_.frames;
  stats_.quads += 1 + glyphs_.size();
}

void Hud::refresh() {
  // Counted from now and not from the missed time, so a pause in drawing is not followed by a
  // burst of refreshes.
  nextRefreshNs_ = qlm_base::now_ns() + refreshIntervalNs;
  ++stats_.refreshes;
  const Figures figures = counters_();
  glyphs_.clear();
  for (int row = 0; const HudLine& line : hudText(identity_, slot_, figures.summary, figures.totalDropped)) {
    ++row;
    stats_.truncatedLines += line.truncated;
    const float greenAndBlue = line.alert ? 0 : 1;
    for (int column = 0; const char character : line.text()) {
      ++column;
      // A space makes no quad, but the column has already moved on.
      if (character == ' ') continue;
      QlmQuad& glyph = glyphs_.emplace_back(quadAt(QRectF(column, row, 1, 1), QLM_SHADER_GLYPH));
      const QRectF cell = HudFont::cellOf(character);
      std::ranges::copy(std::array{cell.x(), cell.y(), cell.width(), cell.height()}, glyph.uv);
      std::ranges::copy(std::array{1.0F, greenAndBlue, greenAndBlue, 1.0F}, glyph.color);
    }
  }
}

QlmQuad Hud::quadAt(const QRectF& cells, QlmShaderId shader) const {
  const double side = cellPixels(identity_.heightPixels);
  const auto across = [&](double count) {
    // The lower bound of 1 keeps an output of no width from dividing by zero.
    return static_cast<float>(count * side / std::max(identity_.widthPixels, 1U));
  };
  const auto down = [&](double count) {
    return static_cast<float>(count * side / std::max(identity_.heightPixels, 1U));
  };
  return {
      .transform = {across(cells.width()), 0, 0, down(cells.height()), across(cells.x()), down(cells.y())},
      .opacity = 1,
      .shader = shader};
}

}  // namespace qlm
