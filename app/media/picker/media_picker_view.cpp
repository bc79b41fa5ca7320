/*
 * Lays out the picker as a sheet of header, search and tabs, tile grid, divider and footer, all
 * reading one MediaPickerModel and calling back into it. The grid shows pending items and files
 * through one variant type, which describe and paint tell apart. Choosing goes through a single
 * use action, shared by the search field, the grid and the Use button, and it calls done only if
 * the model accepts. The picker and the thumbnail loader are held by reference and must outlive
 * the views. The field at the end is separate and takes values only.
 */
#include "app/media/picker/media_picker_view.h"

#include <variant>

#include "app/kit/controls/spinner_drawing.h"
#include "app/kit/kit.h"
#include "app/media/deck/media_tile.h"
#include "app/media/media_controls.h"
#include "app/media/picker/open_panel_media_picker.h"
#include "models/media/media_picker_model.h"
#include "models/media/media_thumbnail_loader.h"

namespace qlm {
namespace {

using namespace ui;

constexpr QSize sheetSize{560, 520};
// The sheet asks for 520 but may be squeezed down to this.
constexpr int leastSheetHeight = 240;
constexpr int margin = 12;
constexpr int columns = 4;
constexpr int tileGap = 10;

constexpr ButtonLook secondaryLook{
    .font = {tokens::textBody},
    .height = 26,
    .padding = {11, 0},
    .normal = {tokens::surfaceCardHover, tokens::borderSubtle, tokens::textPrimary},
    .hovered = {.border = tokens::borderHighlight},
    .pressed = {tokens::surfaceCard}};

using Tile = std::variant<MediaPickerPending, MediaRow>;

// Asks for its full height however few tiles there are, and gives way in a small window.
class Sheet final : public Stack {
 public:
  Sheet() : Stack(Arrangement::column, {.align = Align::fill}) {}
  [[nodiscard]] QSize sizeHint() const override { return sheetSize; }
};

Button pickerButton(const QString& title, const ButtonLook& look, Action action) {
  return button(title, std::move(action)).look(look).disabledOpacity(0.35);
}

View header(MediaPickerModel& picker) {
  // Made with an empty action, because the real one needs the button itself to hand to the open
  // panel.
  const Button import = pickerButton(MediaPickerModel::importTitle, secondaryLook, {});
  import.onPress([&picker, import] {
    OpenPanelMediaPicker{.extensions = picker.importExtensions()}.pickMediaFiles(
        import, [&picker](const MediaFilePicking& picked) { picker.importFiles(picked()); });
  });
  // Import is hidden where the picker cannot import at all, and merely disabled, with the reason
  // as its help, while an import is held up.
  return row({.spacing = 8, .padding = {margin, margin, margin, 8}},
             text(picker.title(), tokens::textBody, tokens::textPrimary, Weight::semibold).expandX(),
             import.id("media-picker-import")
                 .visible(picker.canImport())
                 .enabled([&] { return picker.offersImport(); })
                 .help([&] { return picker.importHeld().value_or(QString()); }));
}

// Submitting the search field runs the same action as the Use button.
View toolRow(MediaPickerModel& picker, const Action& use) {
  return row({.spacing = 8, .padding = {margin, 0, margin, 10}},
             textField(picker.query, [&](const QString& typed) { picker.setQuery(typed); })
                 .placeholder(MediaPickerModel::searchPlaceholder)
                 .font(tokens::textBody)
                 .leading(icon("search", 11).ink(tokens::textTertiary))
                 .onSubmit([use](const QString&) { use(); })
                 .id("media-picker-search")
                 .radius(tokens::radiusField),
             mediaSegmented<MediaPickerTab>(picker.tabs(), picker.tab, label,
                                            [&](MediaPickerTab tab) { picker.setTab(tab); })
                 .id("media-picker-tabs")
                 .visible(picker.showsTabs()));
}

ItemInfo describe(const MediaPickerModel& picker, const Tile& tile) {
  // A pending item is keyed by its id and not by its name, and cannot be selected, as there is no
  // file to choose yet.
  if (const auto* pending = std::get_if<MediaPickerPending>(&tile)) {
    return {.key = qformat("pending-{}", pending->id),
            .id = "media-picker-pending",
            .label = pending->name(),
            .help = pending->name(),
            .isSelectable = false};
  }
  const auto& file = std::get<MediaRow>(tile);
  // Starts from the shared description of a tile, then replaces the help and the selectability
  // with the picker's own. A missing file explains itself in its help instead of giving its name.
  ItemInfo info = MediaTile::describe(file, file.media == picker.selected());
  info.help = file.status == pb::MediaItem::MEDIA_STATUS_MISSING ? MediaPickerModel::missingHelp : file.name;
  info.isSelectable = MediaPickerModel::isPickable(file);
  return info;
}

void paint(ItemPainter& painter, const Tile& tile, MediaThumbnailLoader& thumbnails) {
  if (const auto* file = std::get_if<MediaRow>(&tile)) {
    auto face = MediaTile::pickerFace(*file);
    // The size asked for depends on the paint device as well as the tile.
    face.picture = thumbnails.picture(*file, MediaTile::maxPixel(painter.rect, *painter.painter.device()));
    return MediaTile::paint(painter, *file, face);
  }
  // Uses the same well as a file's tile, so a pending item lines up with the files around it.
  const QRect well = MediaTile::wellOf(painter.rect);
  MediaTile::paintFrame(painter, std::get<MediaPickerPending>(tile).name(), tokens::textTertiary);
  painter.surface(well, {.fill = tokens::surfaceViewportEmpty, .radius = tokens::radiusControl});
  drawSpinner(painter.painter, aligned(well, {14, 14}));
}

View tileGridOf(MediaPickerModel& picker, MediaThumbnailLoader& thumbnails, const Action& use) {
  const auto tiles = [&] {
    // Pending items come first, ahead of the files.
    std::vector<Tile> shown(picker.pending->begin(), picker.pending->end());
    shown.insert(shown.end(), picker.rows->begin(), picker.rows->end());
    return shown;
  };
  // Returns false for a pending item, and for a file the model does not accept. Both selection and
  // activation go through it.
  const auto select = [&](const Tile& tile) {
    const auto* file = std::get_if<MediaRow>(&tile);
    return file && picker.select(file->media);
  };
  ItemLayout layout = MediaTile::layout(columns, tileGap);
  layout.padding = {margin, 4, margin, margin};
  const List<Tile> grid(
      layout, tiles, [&](const Tile& tile) { return describe(picker, tile); },
      [&](ItemPainter& painter, const Tile& tile) { paint(painter, tile, thumbnails); });
  return grid.onSelect(select)
      .onActivate([=](const Tile& tile) {
        // Activation selects first, so that use acts on this tile and not on an earlier selection.
        // If the selection is refused, nothing is used.
        if (select(tile)) use();
      })
      .every(spinnerInterval,
             [&picker, grid] {
               // Only the spinners of pending tiles need the steady repaint; without any, a tick
               // does nothing.
               if (!picker.pending->empty()) grid->update();
             })
      .expand();
}

View gridArea(MediaPickerModel& picker, MediaThumbnailLoader& thumbnails, const Action& use) {
  // Links the drop target, which sets it while a drag is over the grid, to the cover, which shows
  // while it is true.
  const State<bool> isDropping(false);
  const auto heading = [](Value<QString> words) {
    return text(std::move(words), tokens::textRowTitle, tokens::textPrimary, Weight::semibold);
  };
  const auto dropCover = [heading] {
    return centered(heading(MediaPickerModel::dropTitle))
        .id("media-picker-drop")
        .fill(tokens::surfaceScrim)
        .border(tokens::borderHighlight, 1.5)
        .dashed()
        .radius(tokens::radiusCard)
        .margin({margin, 0, margin, margin});
  };
  // The message for an empty grid is held back while anything is pending, since the grid then has
  // tiles. Drops are taken only if they carry files and the model offers an import at that moment.
  return overlay(tileGridOf(picker, thumbnails, use),
                 heading([&] { return picker.emptyMessage->value_or(QString()); })
                     .id("media-picker-empty")
                     .visible([&] { return picker.emptyMessage() && picker.pending->empty(); }),
                 when(isDropping, dropCover).transition().passThrough())
      .id("media-picker-grid")
      .dropTarget({.accepts = [&](const DragPayload& drag,
                                  QPoint) { return !drag.files.empty() && picker.offersImport(); },
                   .drop = [&](const DragPayload& drag, QPoint) { picker.importDropped(drag.files); },
                   .targeted = isDropping.setter()});
}

View footer(MediaPickerModel& picker, const Action& use, const Action& done) {
  const auto notice = [&] {
    // The model's notice comes first, then the reason an import is held up, but that only where
    // importing is possible. With neither, the text is empty and the line hides.
    return picker.notice->value_or(picker.canImport() ? picker.importHeld().value_or(QString()) : QString());
  };
  const auto cancel = [&picker, done] {
    // The model hears of the cancel before done, in which the caller closes the popover.
    picker.cancel();
    done();
  };
  return row({.spacing = 8, .padding = {margin, 10}},
             text(notice, tokens::textBody, tokens::textTertiary)
                 .id([&] { return picker.notice() ? "media-picker-notice" : "media-picker-import-held"; })
                 .help(notice)
                 .visible([notice] { return !notice().isEmpty(); }),
             spacer(),
             pickerButton(MediaPickerModel::cancelTitle, secondaryLook, cancel)
                 .cancelAction()
                 .id("media-picker-cancel"),
             pickerButton(MediaPickerModel::useTitle, looks::prominent, use)
                 .defaultAction()
                 .id("media-picker-use")
                 .enabled([&] { return picker.canUse(); }));
}

}  // namespace

View mediaPickerView(MediaPickerModel& picker, MediaThumbnailLoader& thumbnails, Action done) {
  const Action use = [&picker, done] {
    // A refused use leaves the panel open.
    if (picker.use()) done();
  };
  const auto sheet = make<Sheet>();
  // The children go in from top to bottom.
  sheet->add(std::array<QWidget*, 5>{header(picker), toolRow(picker, use), gridArea(picker, thumbnails, use),
                                     divider(), footer(picker, use, done)});
  return sheet.id("media-picker").width(sheetSize.width()).minHeight(leastSheetHeight);
}

Button mediaPickerField(Value<std::optional<MediaRow>> chosen, Value<QString> name, Value<bool> isOpen,
                        MediaThumbnailLoader& thumbnails, Action action) {
  // Without a chosen file this gives a null image, so only the fill of the picture's box shows.
  // The text below makes the same check, and so never asks for a name when nothing is chosen.
  const auto thumbnail = [chosen, &thumbnails] {
    const auto file = chosen();
    return file ? thumbnails.picture(*file, MediaThumbnailLoader::fastPathCeiling) : QImage();
  };
  return pressable(
             row({.spacing = 8, .padding = 5},
                 picture(thumbnail).size(44, 25).fill(tokens::surfaceViewportEmpty).radius(tokens::radiusTag),
                 text([=] { return chosen() ? name() : MediaPickerModel::noneName; }, tokens::textBody,
                      [=] { return chosen() ? tokens::textPrimary : tokens::textTertiary; })
                     .elide(Qt::ElideMiddle)
                     .expandX(),
                 text("›", tokens::textBody, tokens::textTertiary).rigid().margin({0, 0, 4, 0})),
             std::move(action))
      .fill(tokens::surfaceInput)
      .radius(tokens::radiusField)
      .border([isOpen] { return isOpen() ? tokens::borderHighlight : tokens::borderSubtle; })
      .hoverBorder(tokens::borderHighlight);
}

}  // namespace qlm
