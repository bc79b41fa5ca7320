/*
 * Builds two views over one WallControls, which holds all the state. Titles, colours and
 * visibility are read from it through lambdas, so the views follow the model, and presses,
 * hovering and menu picks go straight back to it. The button paints its own face, with an amber
 * band that shrinks while it is armed, and the pill takes its colours from the tone of the wall.
 */
#include "app/outputs/wall_views.h"

#include <QPainter>
#include <QPainterPath>

#include "app/kit/kit.h"
#include "models/outputs/wall_controls.h"

namespace qlm {
using namespace ui;
namespace {

constexpr Font titleFont{tokens::textBody, Weight::semibold};
constexpr Look heldLook{tokens::stateWarnFill, tokens::stateWarnEdge, tokens::accentAmberText};

// Measures the labels in the font they are drawn in; a change of font in one place only would give
// a wrong width.
int widestTitle() {
  int widest = 0;
  for (const QString& title : everyWallActLabel()) widest = std::max(widest, textWidth(title, titleFont));
  return widest;
}

// Unset for the resting face, which is the green gradient.
std::optional<Look> warningLook(const WallControls& wall) {
  // Armed is tested first, so an armed goDark wears the amber held look and not its red one.
  if (wall.isArmed()) return heldLook;
  if (wall.act() == WallAct::goDark) return Look{tokens::surfaceCard, tokens::stateEndEdge, tokens::accentRedText};
  return std::nullopt;
}

void drawActFace(QPainter& painter, const QRect& rect, const WallControls& wall) {
  const auto look = warningLook(wall);
  if (!look) return drawSurface(painter, rect, {.radius = tokens::radiusControl, .gradient = tokens::gradientGo});
  drawSurface(painter, rect, {.fill = look->fill, .border = look->border, .radius = tokens::radiusControl});
  // Clips a full-size surface instead of drawing a narrower one, so the rounded corners stay in
  // place as the band shrinks. With a width of 120 and 0.25 remaining, amber covers the left 30
  // pixels.
  painter.setClipRect(QRectF(0, 0, rect.width() * wall.armRemaining(), rect.height()));
  drawSurface(painter, rect, {.fill = withAlpha(tokens::accentAmber, 0.35), .radius = tokens::radiusControl});
}

Look lookOf(WallTone tone) {
  switch (tone) {
    case WallTone::idle: return {tokens::surfaceCard, tokens::borderDivider, tokens::textSecondary};
    case WallTone::live: return {tokens::stateLiveFill, tokens::stateLiveEdge, tokens::accentRedText};
    case WallTone::held: return heldLook;
  }
  // Each tone returns above. A new tone needs its own case, as reaching this line is undefined
  // behaviour.
  std::unreachable();
}

QString menuItemId(WallPillMenuAction action) {
  switch (action) {
    case WallPillMenuAction::openOutputs: return "wall-pill-screens";
    case WallPillMenuAction::showLogo: return "wall-pill-show-logo";
    case WallPillMenuAction::goDark: return "wall-pill-go-dark";
    // Notes share this one id. Separators would get it too, but pillMenu() drops them before
    // asking.
    default: return "wall-pill-note";
  }
}

MenuItems pillMenu(WallControls& wall) {
  MenuItems items;
  for (bool isRuled = false; const auto& [title, action] : wall.menu()) {
    // Turns separators into a rule on the next item: the exchange yields whether the previous
    // entry was one and stores whether this one is. Open, separator, dark becomes two items, the
    // second with a rule above. Two separators in a row give one rule, and a trailing one gives
    // none.
    const bool ruleAbove = std::exchange(isRuled, action == WallPillMenuAction::separator);
    if (isRuled) continue;
    items.push_back({.title = title,
                     .run = [&wall, action] { wall.pick(action); },
                     .id = menuItemId(action),
                     .isEnabled = action != WallPillMenuAction::note,
                     .ruleAbove = ruleAbove});
  }
  return items;
}

}  // namespace

View wallActButton(WallControls& wall) {
  const auto title = [&] { return wall.isArmed() ? armedLabel(wall.act()) : label(wall.act()); };
  // The fallback look sets the ink alone, because at rest the face is the gradient and nothing
  // else of the look is read here.
  const auto ink = [&] { return warningLook(wall).value_or(Look{.ink = tokens::textPrimary}).ink; };
  const auto face = canvas([&](QPainter& painter, const QRect& rect) { drawActFace(painter, rect, wall); });
  return pressable(overlay({.align = Align::fill, .justify = Align::fill}, face.floating().decorative(),
                           text(title).font(titleFont).ink(ink).centered().padding({0, 6})),
                   [&] { wall.press(); })
      .width(widestTitle() + 26)
      .id([&] { return uiElement(wall.act()); })
      .help([&] { return wall.tooltip(); })
      .onHover([&](bool isHovered) { wall.isHovered = isHovered; });
}

View wallPillView(WallControls& wall, Value<bool> isDrawerOpen) {
  const auto look = [&] { return lookOf(wall.pill().tone()); };
  // Copies look, since this lambda is handed to views that go on using it after the function has
  // returned.
  const auto ink = [look] { return look().ink; };
  const auto face = [&](const Published<bool>& isMenuOpen) {
    return row({.spacing = 6, .padding = {12, 0, 10, 0}}, dot(ink, 7),
               text([&] { return word(wall.pill().state); }).font(titleFont).rigid().id("wall-pill-state"),
               text([&] { return wall.countLine(); })
                   .font(titleFont)
                   .tabular()
                   .rigid()
                   .ink([&wall, ink] { return wall.pill().hasFault ? tokens::accentAmberText : ink(); })
                   .visible([&] { return !wall.countLine().isEmpty(); })
                   .id("wall-pill-count"),
               icon([&isMenuOpen, isDrawerOpen] { return isMenuOpen() || isDrawerOpen() ? "caret-up" : "caret-open"; }, 10));
  };
  // The menu is put together inside the lambda, from what the wall offers when it is asked for,
  // not when the pill is built.
  return drawerDropdown("wall-pill", [&] { return pillMenu(wall); }, face)
      .height(29)
      .radius(tokens::radiusPill)
      .fill([look] { return look().fill; })
      .border([look] { return look().border; })
      .ink(ink);
}

}  // namespace qlm
