/*
 * Gives the application a dark look by laying a proxy style over Qt's Fusion and installing it
 * with a matching palette, fonts and picture cache. Qt calls the style for measures, through
 * pixelMetric, sizeFromContents and subControlRect, and for painting, through the draw methods.
 * The two must agree, so the menu rows are measured and painted with shared constants, and the
 * scroll bar thumb is painted inside the rectangle that subControlRect reports. What the style
 * does not handle goes on to Fusion.
 */
#include "app/kit/theme/style.h"

#include <QApplication>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

#include "app/kit/motion/motion.h"
#include "app/kit/theme/icons.h"
#include "app/kit/theme/paint.h"
#include "app/kit/view/accessible.h"

namespace qlm::ui {
namespace {

constexpr int pictureCacheKilobytes = 64 * 1024;
constexpr int scrollBarExtent = 10;
constexpr int menuRowHeight = 26;
constexpr int menuRuleHeight = 9;
constexpr int menuGutter = 26;

// The two constructor colours are the button and the window. QPalette derives further roles from
// them, bevel shades among them, and the lines below then replace some.
QPalette darkPalette() {
  QPalette palette(tokens::surfaceCardHover, tokens::surfaceBase);
  for (const auto role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
    // Without a group this sets the role for all groups, Disabled included, so the dimmer colour
    // must come second.
    palette.setColor(role, tokens::textSecondary);
    palette.setColor(QPalette::Disabled, role, tokens::pageText3);
  }
  palette.setColor(QPalette::Base, tokens::surfaceInput);
  palette.setColor(QPalette::AlternateBase, tokens::surfacePaneNav);
  palette.setColor(QPalette::ToolTipBase, tokens::toastFill);
  palette.setColor(QPalette::PlaceholderText, tokens::pageText3);
  palette.setColor(QPalette::Highlight, withAlpha(tokens::accentBlue, 0.55));
  palette.setColor(QPalette::HighlightedText, tokens::textPrimary);
  palette.setColor(QPalette::Link, tokens::textLink);
  return palette;
}

// Qt's own dialogs, the file chooser above all, ask the style for these.
std::optional<QString> kitIconFor(QStyle::StandardPixmap icon) {
  // Several requests share one icon: open, closed and linked folders all come out as "folder".
  // Anything unlisted gives nullopt, which sends standardIcon back to Fusion.
  switch (icon) {
    case QStyle::SP_ArrowBack:
    case QStyle::SP_ArrowLeft:
    case QStyle::SP_FileDialogBack: return "arrow-left";
    case QStyle::SP_ArrowForward:
    case QStyle::SP_ArrowRight: return "arrow-right";
    case QStyle::SP_ArrowUp:
    case QStyle::SP_FileDialogToParent: return "arrow-up";
    case QStyle::SP_ArrowDown: return "arrow-down";
    case QStyle::SP_FileDialogNewFolder: return "new-folder";
    case QStyle::SP_FileDialogDetailedView:
    case QStyle::SP_FileDialogInfoView:
    case QStyle::SP_FileDialogContentsView: return "row-style-icons";
    case QStyle::SP_FileDialogListView: return "row-style-thumbnails";
    case QStyle::SP_DirIcon:
    case QStyle::SP_DirOpenIcon:
    case QStyle::SP_DirClosedIcon:
    case QStyle::SP_DirLinkIcon:
    case QStyle::SP_DirLinkOpenIcon:
    case QStyle::SP_FileDialogStart:
    case QStyle::SP_FileDialogEnd: return "folder";
    case QStyle::SP_FileIcon:
    case QStyle::SP_FileLinkIcon: return "file";
    case QStyle::SP_DirHomeIcon: return "home";
    case QStyle::SP_ComputerIcon:
    case QStyle::SP_DesktopIcon: return "outputs";
    case QStyle::SP_DriveHDIcon:
    case QStyle::SP_DriveFDIcon:
    case QStyle::SP_DriveCDIcon:
    case QStyle::SP_DriveDVDIcon:
    case QStyle::SP_DriveNetIcon: return "drive";
    case QStyle::SP_TrashIcon: return "remove";
    case QStyle::SP_BrowserReload: return "reset";
    case QStyle::SP_LineEditClearButton: return "dismiss";
    case QStyle::SP_MessageBoxInformation: return "inspector";
    case QStyle::SP_MessageBoxWarning:
    case QStyle::SP_MessageBoxCritical: return "warning";
    default: return std::nullopt;
  }
}

// Holds eight pixmaps: two sizes at two pixel ratios, each in a normal and a disabled ink. QIcon
// picks among them by the size and mode asked for.
QIcon kitIcon(const QString& name) {
  QIcon icon;
  for (const qreal ratio : {1.0, 2.0}) {
    for (const qreal size : {12.0, 20.0}) {
      icon.addPixmap(iconPixmap(name, size, tokens::textSecondary, ratio), QIcon::Normal);
      icon.addPixmap(iconPixmap(name, size, tokens::pageText3, ratio), QIcon::Disabled);
    }
  }
  return icon;
}

// Cuts pieces off the row, the gutter from the left, then padding and any arrow from the right.
// The text gets what is left, so the cuts must come first.
void drawMenuRow(QPainter& painter, const QStyleOptionMenuItem& item) {
  if (item.menuItemType == QStyleOptionMenuItem::Separator) {
    painter.fillRect(aligned(item.rect, {item.rect.width() - 8, 1}), tokens::borderSubtle);
    return;
  }
  const bool isEnabled = item.state.testFlag(QStyle::State_Enabled);
  const auto ink = isEnabled ? tokens::textPrimary : tokens::pageText3;
  if (isEnabled && item.state.testFlag(QStyle::State_Selected)) {
    drawSurface(painter, item.rect, {.fill = tokens::accentBlue, .radius = tokens::radiusChip});
  }
  Slices row{item.rect};
  // The gutter is cut in the condition's initialiser, so it goes whether or not the item is
  // checked, and checked and unchecked labels line up.
  if (const auto gutter = row.takeLeft(menuGutter); item.checked) drawIcon(painter, gutter, "check", ink, 11);
  row.takeRight(8);
  if (item.menuItemType == QStyleOptionMenuItem::SubMenu)
    drawIcon(painter, row.takeRight(12), "chevron", ink, 11);
  // A shortcut follows the label after a tab: "Open\tCtrl+O" splits into "Open" and "Ctrl+O". With
  // no tab there is one part, and value(1) below gives an empty string where an index would be out
  // of range.
  const auto parts = item.text.split('\t');
  painter.setPen(ink);
  painter.setFont(toQFont({}));
  painter.drawText(row.rest, Qt::AlignVCenter | Qt::TextHideMnemonic, parts.front());
  drawText(painter, row.rest, parts.value(1),
           {.font = {12}, .ink = isEnabled ? tokens::textTertiary : ink, .align = Qt::AlignRight});
}

void drawMenuBarTitle(QPainter& painter, const QStyleOptionMenuItem& item) {
  painter.fillRect(item.rect, tokens::surfaceTitlebar);
  if (item.state.testFlag(QStyle::State_Selected)) {
    drawSurface(painter, item.rect.adjusted(0, 2, 0, -2), {.fill = white(0.1), .radius = tokens::radiusChip});
  }
  painter.setPen(tokens::textSecondary);
  painter.drawText(item.rect, Qt::AlignCenter | Qt::TextHideMnemonic, item.text);
}

// Fusion, with the parts that the application shows redrawn in the kit's look.
class DarkStyle final : public QProxyStyle {
 public:
  DarkStyle() : QProxyStyle("Fusion") {}

  QPalette standardPalette() const override { return darkPalette(); }

  using QProxyStyle::polish;
  // QScrollBar marks itself as painting all of its pixels, but drawComplexControl paints the thumb
  // alone. Clearing the mark makes Qt repaint what lies behind; otherwise traces of old thumbs
  // could stay in the groove.
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    if (widget->inherits("QScrollBar")) widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (const auto name = kitIconFor(icon)) return kitIcon(*name);
    return QProxyStyle::standardIcon(icon, option, widget);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_ScrollBarExtent: return scrollBarExtent;
      case PM_ScrollBarSliderMin: return 28;
      case PM_ToolTipLabelFrameWidth: return 5;
      case PM_MenuHMargin:
      case PM_MenuVMargin:
      case PM_MenuBarHMargin: return 5;
      case PM_MenuBarItemSpacing: return 0;
      default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    switch (hint) {
      case SH_UnderlineShortcut:
      case SH_EtchDisabledText:
      case SH_ScrollBar_ContextMenu:
      case SH_MenuBar_AltKeyNavigation:
      case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
      default: return QProxyStyle::styleHint(hint, option, widget, data);
    }
  }

  // Menu heights are fixed and ignore the contents. A width of 100 gives a row of 100 + 2 * 26 +
  // 16 = 168 pixels, of which drawMenuRow spends 26 on the gutter, 8 on padding and 12 on an arrow
  // if there is one.
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_MenuBarItem) return {size.width() + 18, menuRowHeight};
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        item && type == CT_MenuItem) {
      const bool isRule = item->menuItemType == QStyleOptionMenuItem::Separator;
      return {size.width() + 2 * menuGutter + 16, isRule ? menuRuleHeight : menuRowHeight};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    switch (element) {
      case PE_PanelTipLabel:
      case PE_PanelMenu:
        return drawSurface(*painter, option->rect,
                           {.fill = tokens::surfaceCard, .border = tokens::borderMedium});
      // Returning draws nothing: PE_PanelMenu above already puts the border round a menu, and this
      // look has no focus rectangles or scroll area corners.
      case PE_FrameMenu:
      case PE_FrameFocusRect:
      case PE_PanelScrollAreaCorner: return;
      default: return QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item && element == CE_MenuItem) return drawMenuRow(*painter, *item);
    if (item && element == CE_MenuBarItem) return drawMenuBarTitle(*painter, *item);
    if (element == CE_MenuBarEmptyArea) return painter->fillRect(option->rect, tokens::surfaceTitlebar);
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control != CC_ScrollBar) return QProxyStyle::drawComplexControl(control, option, painter, widget);
    const bool isActive = option->state & (State_MouseOver | State_Sunken);
    // Starts from the slider's own rectangle, so the thumb is seen where the mouse finds it. The
    // smaller inset makes it thicker while hovered or pressed.
    const auto thumb = subControlRect(control, option, SC_ScrollBarSlider, widget) - Insets(isActive ? 2 : 3);
    drawSurface(*painter, thumb, {.fill = white(isActive ? 0.4 : 0.2), .radius = capsule});
  }

  // A scroll bar is a thumb in a groove, without arrows.
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    // For a bar 400 long with values 0 to 600 and a page of 200, total is 800 and the thumb 400 *
    // 200 / 800 = 100. At position 300 it starts at 150, so the pages before and after it are 150
    // each and the three parts fill the groove.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, part, widget);
    const bool isVertical = bar->orientation == Qt::Vertical;
    const int length = isVertical ? bar->rect.height() : bar->rect.width();
    // Widened to 64 bits because maximum less minimum can overflow an int, and at least 1 so that
    // an empty range with no page does not divide by zero.
    const qint64 total = std::max<qint64>(1, qint64(bar->maximum) - bar->minimum + bar->pageStep);
    // The minimum wins over the proportion, and the length over the minimum: a bar 20 long gets a
    // thumb of 20, not 28, so length - thumb is not negative.
    const int thumb = std::min(length, std::max(int(qint64(length) * bar->pageStep / total),
                                                pixelMetric(PM_ScrollBarSliderMin, option, widget)));
    // The slider position follows the mouse during a drag even when tracking is off and the value
    // lags behind.
    const int start =
        sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb);
    const auto span = [&](int from, int extent) {
      return isVertical ? QRect(0, from, bar->rect.width(), extent)
                        : QRect(from, 0, extent, bar->rect.height());
    };
    switch (part) {
      case SC_ScrollBarGroove: return span(0, length);
      case SC_ScrollBarSlider: return span(start, thumb);
      case SC_ScrollBarSubPage: return span(0, start);
      case SC_ScrollBarAddPage: return span(start + thumb, length - start - thumb);
      // The arrow buttons end up here, and an empty rectangle gives them nothing to show or press.
      default: return {};
    }
  }
};

}  // namespace

void installKit(const Preferences* preferences) {
  // Comes before the guard, so each call hands over its preferences, null when none are given.
  setMotionPreferences(preferences);
  static bool isInstalled = false;
  // The exchange returns the old value: false the first time, which goes on, and true from then
  // on.
  if (std::exchange(isInstalled, true)) return;
  QApplication::setStyle(new DarkStyle);
  QApplication::setPalette(darkPalette());
  QApplication::setFont(toQFont({}));
  // Tooltips keep a palette and font apart from the application's, so they are set separately.
  QToolTip::setPalette(darkPalette());
  QToolTip::setFont(toQFont({12}));
  QPixmapCache::setCacheLimit(pictureCacheKilobytes);
  installAccessibility();
  MotionInput::shared().startMonitoring();
}

}  // namespace qlm::ui
