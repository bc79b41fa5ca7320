/*
 * Flattens the model's groups into a single list of lines and paints them in one tile grid.
 * linesOf() makes the lines, describe() tells the grid how to place and identify them, and
 * paintLine() draws them. Rows are numbered straight through all groups, and that number is
 * compared with palette.selection(), so the order here has to be the model's own. Clicks go to
 * palette.activate(), while the keyboard stays with the search field.
 */
#include <QGuiApplication>

#include "app/commands/palette_parts.h"
#include "app/kit/kit.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int rowHeight = 44;
constexpr int tileHeight = 64;
constexpr int resultsHeadingHeight = 15;
constexpr int groupGap = 8;
constexpr int noteHeight = 32;
constexpr int tileColumns = 5;
constexpr int resultsInset = 8;
constexpr int wellSide = 26;
constexpr int widestValue = 160;

constexpr TextStyle nameStyle{.font = {tokens::textCueTitle, Weight::medium}, .ink = tokens::libraryText1};
constexpr TextStyle tileNameStyle{.font = {tokens::textBody, Weight::medium}, .ink = tokens::libraryText1};
constexpr TextStyle detailStyle{.font = {tokens::textMeta}, .ink = tokens::libraryText3};

// One thing in the list: a row or tile, or a line of text around them.
struct Line {
  enum class Kind : std::uint8_t { heading, note, row, tile };

  Kind kind{};
  // A row may be both a tile and a recent one, so its identifier alone does not tell it apart.
  QString key;
  QString words;
  int height = 0;
  Palette::Row row;
  // Among the rows, as the model counts them.
  std::optional<int> rowIndex;
};

std::vector<Line> linesOf(const CommandPaletteModel& palette) {
  std::vector<Line> lines;
  // Empty words add no line, so a group without a label or note leaves no gap. The key is the
  // line's position in the list, as text has no id of its own.
  const auto addText = [&](Line::Kind kind, const QString& words, int height) {
    if (!words.isEmpty()) lines.push_back({kind, QString::number(lines.size()), words, height});
  };
  int rowIndex = 0;
  for (const Palette::Group& group : palette.groups()) {
    // The gap between groups is part of the heading's height: 15 for a heading that opens the
    // list, 15 + 8 = 23 for a later one. paintLine() draws the words in the bottom 15, which
    // leaves the gap above them.
    addText(Line::Kind::heading, group.label.toUpper(),
            resultsHeadingHeight + (lines.empty() ? 0 : groupGap));
    addText(Line::Kind::note, group.note, noteHeight);
    for (const Palette::Row& row : group.rows) {
      // The number rises for rows and tiles alike and skips headings and notes. With a group of 3
      // rows, the first row of the next group is number 3, whatever text stands between.
      lines.push_back({group.isStrip ? Line::Kind::tile : Line::Kind::row, group.label + row.id,
                       Palette::titleOf(row, palette.isRowOn(row)), group.isStrip ? tileHeight : rowHeight,
                       row, rowIndex++});
    }
  }
  addText(Line::Kind::note, palette.emptyNotice(), noteHeight);
  return lines;
}

ItemInfo describe(const Line& line, int selection) {
  const QString textId =
      line.kind == Line::Kind::heading ? "command-palette-group" : "command-palette-notice";
  // A heading or note has an empty rowIndex, which equals no int, so it cannot show as selected
  // whatever the selection is. Everything but a tile takes the full width.
  return {.key = line.key,
          .id = line.rowIndex ? "palette-row-" + line.row.id : textId,
          .label = line.words,
          .value = line.row.setting() ? line.row.setting()->shownValue() : QString(),
          .help = line.row.detail,
          .height = line.height,
          .isSelected = line.rowIndex == selection,
          .isSelectable = line.rowIndex.has_value(),
          .spansRow = line.kind != Line::Kind::tile};
}

// An action that matches none of these falls through to the search icon.
QString iconOf(const Palette::Row& row) {
  if (row.command()) return "outputs";
  if (row.setting()) return "settings";
  if (std::holds_alternative<Palette::GoToCue>(row.action)) return "drag-handle";
  if (std::holds_alternative<Palette::OpenSong>(row.action)) return "song";
  if (std::holds_alternative<Palette::FireScripture>(row.action)) return "passage";
  return std::holds_alternative<Palette::StageMessage>(row.action) ? "quick-throw" : "search";
}

// The icon at the left of the strip and a command's key at its right; leaves what lies between.
void paintWellAndKey(const ItemPainter& item, Slices& strip, const Palette::Row& row, Qt::Alignment keyAt) {
  const QlmCommand* command = row.command();
  // A command's tile passes 0 where a row passes 10, since its name stands below the icon and not
  // beside it.
  const QRect well =
      aligned(strip.takeLeft(wellSide, command && keyAt == Qt::AlignTop ? 0 : 10), {wellSide, wellSide});
  item.surface(well, {.fill = command ? tokens::paletteCommandIcon : tokens::paletteIcon,
                      .radius = tokens::radiusControl});
  item.icon(well, iconOf(row), command ? tokens::accentRed : tokens::libraryText2);
  // Without a command there is no key to draw, and the right side stays free for a setting's
  // value.
  if (!command) return;
  const QString key = QlmKeymap::caption(*command);
  const QSize size = badgeSize(key, paletteKeycap);
  drawBadge(item.painter, aligned(strip.takeRight(size.width(), resultsInset), size, keyAt | Qt::AlignRight),
            key, paletteKeycap);
}

void paintValue(const ItemPainter& item, Slices& strip, const SettingsSearchRow& setting) {
  // The strong style is for a setting that is on; one that is off, or that has no on or off, gets
  // the quieter one.
  const TextStyle style = setting.isOn == true ? TextStyle{.font = {tokens::textMeta, Weight::semibold},
                                                           .ink = tokens::libraryText1}
                                               : detailStyle;
  const QString value = setting.shownValue();
  // The value gets its own width up to 160, so a long one cannot crowd out the name: 90 stays 90,
  // while 300 is cut to 160.
  item.text(strip.takeRight(std::min(textWidth(value, style.font), widestValue), resultsInset), value, style);
}

void paintRow(const ItemPainter& item, const Line& line) {
  Slices strip{item.rect - Insets(resultsInset, 0)};
  // The icon, key and value are cut from the sides first. The name and detail then share what is
  // left between them, so changing this order would let the texts overlap.
  paintWellAndKey(item, strip, line.row, Qt::AlignVCenter);
  if (const SettingsSearchRow* setting = line.row.setting()) paintValue(item, strip, *setting);
  const int nameHeight = lineHeight(nameStyle.font);
  // Puts the bottom of the name 44 / 2 + 1 = 23 below the top of the row. A name 18 high skips 5
  // first, and the detail starts right under it at 23.
  strip.takeTop(rowHeight / 2 + 1 - nameHeight);
  item.text(strip.takeTop(nameHeight), line.words, nameStyle);
  item.text(strip.takeTop(lineHeight(detailStyle.font)), line.row.detail, detailStyle);
}

void paintTile(const ItemPainter& item, const Line& line) {
  // An inset of 8 leaves 48 of the tile's 64 in height. The icon and key take the top 26, and the
  // name sits at the bottom.
  Slices inside{item.rect - Insets(resultsInset)};
  Slices top{inside.takeTop(wellSide)};
  paintWellAndKey(item, top, line.row, Qt::AlignTop);
  // Five tiles share the width, so a name may run into the right margin.
  const QRect name = inside.takeBottom(lineHeight(tileNameStyle.font)).adjusted(0, 0, resultsInset - 2, 0);
  item.text(name, line.words, tileNameStyle);
}

void paintLine(const ItemPainter& item, const Line& line, bool isOn) {
  if (line.kind == Line::Kind::heading) {
    return item.text(Slices{item.rect}.takeBottom(resultsHeadingHeight), line.words,
                     {.font = {tokens::textSectionName, Weight::semibold}, .ink = tokens::libraryText4});
  }
  if (line.kind == Line::Kind::note) {
    return item.text(item.rect, line.words,
                     {.font = {tokens::textBody}, .ink = tokens::libraryText3, .lines = 2});
  }
  const bool isTile = line.kind == Line::Kind::tile;
  Surface ground = isTile ? Surface{tokens::paletteTile, tokens::paletteLine, tokens::radiusTile}
                          : Surface{.radius = tokens::radiusControl};
  // Selection changes the fill and being on changes the border, so a row that is both shows both.
  if (item.isSelected) ground.fill = tokens::paletteSelect;
  if (isOn) ground.border = tokens::paletteOnEdge;
  item.surface(item.rect, ground);
  isTile ? paintTile(item, line) : paintRow(item, line);
}

}  // namespace

View paletteResults(CommandPaletteModel& palette) {
  const auto list = tileGrid<Line>(
                        {.spacing = 8, .padding = {10, 8}, .columns = tileColumns, .lineSpacing = 4},
                        [&] { return linesOf(palette); },
                        [&](const Line& line) { return describe(line, palette.selection()); },
                        [&](ItemPainter& item, const Line& line) {
                          // The model is asked about real rows alone, as a heading or note carries
                          // just a default Row.
                          paintLine(item, line, line.rowIndex && palette.isRowOn(line.row));
                        })
                        .onItemClick([&](const Line& line) {
                          // Clicks on headings and notes do nothing. The modifiers are read at the
                          // click and go through the same mapping as Return in the search field,
                          // so both ways of running a row agree.
                          if (line.rowIndex)
                            palette.activate(line.row, paletteModifier(QGuiApplication::keyboardModifiers()));
                        })
                        .id("command-palette-results");
  // If the list took the focus on a click, the search field would stop editing, and that closes
  // the palette.
  list->setFocusPolicy(Qt::NoFocus);
  // New groups start from the top, or the list would keep an offset that belonged to the old ones.
  palette.groups.onChange(list, [list] { list->scrollTo(0); });
  return list;
}

}  // namespace qlm
