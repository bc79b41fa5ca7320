// The export and import sheets and the status strip's job chip. Each reads everything from its model
// on every change and gives each control one model operation.

#include "app/collections/collection_panels.h"
#include "app/kit/kit.h"
#include "models/collections/collection_export_model.h"
#include "models/collections/collection_import_model.h"

namespace qlm {
namespace {

using namespace ui;

constexpr QColor dim = white(0.4);
constexpr QColor soft = white(0.64);
constexpr QColor amber = rgb(0xFFBE57);
// Fixed, so the sheet keeps its size while a search changes the number of rows. At 260 it holds
// one heading of 28 and nine rows of 24, which is 244, and part of a tenth row.
constexpr int pickerHeight = 260;
constexpr int pickerRowHeight = 24;
constexpr int pickerHeadingHeight = 28;

// A line of the picker: a kind's heading, or a row with the index of its entry in the model's rows.
struct PickerLine {
  // Filled for headings only; the row of an entry carries its own name.
  QString heading;
  CollectionPickRow row;
  // The position in model.rows(), which setChecked() takes. A heading keeps -1.
  int index = -1;

  [[nodiscard]] bool isHeading() const { return index < 0; }
  // Compares the heading, the row and the index, so the same entry at another index counts as a
  // different line.
  bool operator==(const PickerLine&) const = default;
};

// Flattens the groups into one list, each heading followed by its rows. With two rows in the first
// group and one in the second, and the full list in the same order, the indexes are -1, 0, 1, -1,
// 2. A search may leave out entries, but the indexes still count in the full list: if only its
// third entry matches, that line has index 2.
std::vector<PickerLine> pickerLines(const CollectionExportModel& model) {
  std::vector<PickerLine> lines;
  const auto& rows = model.rows();
  for (const auto& group : model.groups()) {
    // The row inside a heading is a filler with number 0. Code that handles lines asks isHeading()
    // before it reads the row.
    lines.push_back({.heading = group.heading, .row = {group.kind, 0, group.heading}});
    for (const auto& row : group.rows) {
      // Matched by id(), as a position within a group says nothing about the position in the full
      // list.
      const auto at = std::ranges::find_if(rows, [&](const CollectionPickRow& each) { return each.id() == row.id(); });
      // The box reads and writes the model's full list, not the group's copy.
      lines.push_back({.row = at == rows.end() ? row : *at,
                       .index = at == rows.end() ? -1 : static_cast<int>(at - rows.begin())});
    }
  }
  return lines;
}

// The list, and the line that says why it is empty, are each built when shown: the slot that holds
// them deletes the one it takes away, so a view built once and shown again would be a freed one.
View pickerList(CollectionExportModel& model) {
  // Four functions drive the list: one makes the lines from the model, one describes a line, one
  // paints it and one handles a click. The painted box is no control of its own, so a click
  // anywhere on the row toggles it.
  return rowList<PickerLine>(
          {.rowHeight = pickerRowHeight}, [&model] { return pickerLines(model); },
          [](const PickerLine& line) {
            if (line.isHeading()) {
              // The prefix keeps the key of a heading apart from the keys of rows. The id uses
              // lower case, so a heading "Themes" gives "collection-export-group-themes".
              return ItemInfo{.key = "heading-" + line.heading, .id = "collection-export-group-" + line.heading.toLower(),
                              .label = line.heading, .height = pickerHeadingHeight, .isSelectable = false};
            }
            // The state of the box is also given as a value in words, because the box itself is
            // only painted. Rows aren't selectable: the check mark is the only choice they show.
            return ItemInfo{.key = line.row.id(),
                            .id = "collection-export-row-" + line.row.id(),
                            .label = line.row.name,
                            .value = line.row.isChecked ? "checked" : "unchecked",
                            .isSelectable = false};
          },
          [](ItemPainter& item, const PickerLine& line) {
            Slices slices{item.rect - Insets(4, 0)};
            if (line.isHeading()) {
              // The words take the lowest 18 of the heading's 28 pixels, which leaves 10 above as
              // a gap from the group before.
              item.text(slices.takeBottom(18), line.heading, {.font = {tokens::textBody, Weight::semibold}, .ink = dim});
              return;
            }
            item.ground(item.rect);
            // The 14 by 14 box sits within the 16 pixels taken from the left, and the name gets
            // what remains in slices.rest.
            const QRect box = aligned(slices.takeLeft(16, 8), {14, 14});
            item.painter.setRenderHint(QPainter::Antialiasing);
            item.painter.setPen(QPen(line.row.isChecked ? tokens::accentBlue : white(0.5), 1.2));
            item.painter.setBrush(line.row.isChecked ? QBrush(tokens::accentBlue) : QBrush(Qt::NoBrush));
            // Moving each edge in by half a pixel turns a box of 14 by 14 into an outline of 13 by
            // 13. The stroke, 1.2 wide and centred on that outline, then stays almost wholly
            // inside the box.
            item.painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            // Drawn after the filled box, or the fill would cover it.
            if (line.row.isChecked) item.icon(box, "check", tokens::textPrimary, 11);
            item.text(slices.rest, line.row.name, {.font = {tokens::textRowTitle}, .ink = tokens::textSecondary});
          })
          .onItemClick([&model](const PickerLine& line) {
            // The new state is the opposite of the one the line was built with. Clicks on headings
            // stop here, so their -1 never reaches setChecked().
            if (!line.isHeading()) model.setChecked(!line.row.isChecked, line.index);
          })
          .id("collection-export-picker");
}

// Looks at the full list to tell the two cases apart: with no rows at all there is nothing to
// export, otherwise the search has left every row out.
View pickerEmptyLine(CollectionExportModel& model) {
  return text([&model] {
           return model.rows->empty() ? QString("There are no themes, shows, playlists or transitions to export yet.")
                                      : QString("Nothing matches.");
         },
              tokens::textRowTitle, dim)
      .wrap()
      .id("collection-export-empty");
}

// The field writes to model.filter, and the part below follows model.groups(): the empty line when
// there are no groups, the list otherwise. The box around them has a fixed height, so switching
// between the two doesn't move the controls below.
View picker(CollectionExportModel& model) {
  return column({.spacing = 8, .align = Align::fill},
                boundField(model.filter).placeholder(CollectionExportModel::searchPlaceholder).autofocus()
                    .id("collection-export-search"),
                box(when([&model] { return model.groups().empty(); }, [&model] { return pickerEmptyLine(model); },
                         [&model] { return pickerList(model); }))
                    .height(pickerHeight));
}

// The step after the picker: what else the collection needs, and its size. The toggle is hidden
// when neededNames() is empty and the size when sizeLine() is empty, so no link without a purpose
// and no lone dot is left in the row.
View confirmStep(CollectionExportModel& model) {
  const auto needed = column({.spacing = 2, .padding = {12, 0, 0, 0}, .align = Align::fill},
                             forEach(column({.spacing = 2, .align = Align::fill}),
                                     [&model] { return model.neededNames(); }, [](const QString& name) { return name; },
                                     [](const QString& name) { return View(text(name, tokens::textRowTitle, soft)); }));
  return column(
      {.spacing = 8, .align = Align::fill},
      row({.spacing = 6}, text([&model] { return model.neededLine(); }, tokens::textRowTitle, tokens::textSecondary)
                              .id("collection-export-needed-line"),
          button([&model] { return model.neededToggleTitle(); }, [&model] { model.toggleNeeded(); })
              .look(looks::link)
              .visible([&model] { return !model.neededNames().empty(); })
              .id("collection-export-needed-toggle"),
          text([&model] { return "· " + model.sizeLine(); }, tokens::textRowTitle, dim)
              .visible([&model] { return !model.sizeLine().isEmpty(); })
              .id("collection-export-size"),
          spacer()),
      when([&model] { return model.neededShown(); },
           [needed] { return View(scrollView(needed).fitsContent().maxHeight(180)); })
          .id("collection-export-needed"));
}

// Takes fixed words or a function that is read again on changes. It doesn't hide itself when the
// words are empty, so a caller whose error may be absent adds its own visible condition.
View errorLine(Value<QString> words, const QString& id) {
  return text(std::move(words), tokens::textRowTitle, tokens::accentRedText).wrap().id(id);
}

}  // namespace

// One sheet for both steps: isConfirming() picks the title, the body and the save button, while
// the error, the media switch and the cancel button stay in place. Closing goes through
// panels.finishExport() and not the model, because the panels own the sheet's state and the save
// dialog that follows.
View collectionExportSheet(CollectionPanels& panels) {
  CollectionExportModel& model = panels.exporter;
  return column(
      {.spacing = 14, .padding = 20, .align = Align::fill},
      text([&model] { return model.isConfirming() ? model.confirmTitle() : QString("Export collection"); }, 13,
           tokens::textPrimary, Weight::semibold)
          .id("collection-export-title"),
      switchOn([&model] { return model.isConfirming(); },
               [&model](bool confirming) { return confirming ? confirmStep(model) : picker(model); }),
      errorLine([&model] { return model.error().value_or(QString()); }, "collection-export-error")
          .visible([&model] { return model.error().has_value(); }),
      text([&model] { return model.hint().value_or(QString()); }, tokens::textBody, dim)
          .visible([&model] { return model.hint().has_value() && model.isLive(); }),
      row({.spacing = 8}, toggle([&model] { return model.includeMedia(); }, [&model](bool on) { model.setIncludeMedia(on); })
                              .id("collection-export-include-media"),
          text("Include media", tokens::textRowTitle, tokens::textSecondary), spacer()),
      row({.spacing = 8},
          button(CollectionExportModel::addMoreTitle, [&model] { model.addMore(); })
              .look(looks::link)
              .visible([&model] { return model.isConfirming(); })
              .id("collection-export-add-more"),
          spacer(),
          button(CollectionExportModel::cancelTitle, [&panels] { panels.finishExport(false); })
              .cancelAction()
              .id("collection-export-cancel"),
          // Return saves only from the confirm step: in the picker it belongs to the search.
          switchOn([&model] { return model.isConfirming(); },
                   [&panels, &model](bool confirming) {
                     // The button is built anew for each step, so confirming is fixed within it.
                     // The confirm step has a constant title, while the picker's title is a
                     // function and follows the model. Pressing closes the sheet first, and the
                     // save dialog comes after it.
                     auto save = button(confirming ? Value<QString>(CollectionExportModel::saveCollectionTitle)
                                                   : Value<QString>([&model] { return model.saveItemsTitle(); }),
                                        [&panels] { panels.finishExport(true); })
                                     .look(looks::primary)
                                     .enabled([&model] { return model.canExport(); })
                                     .id("collection-export-save");
                     // Only the button of the confirm step becomes the default one, and it is
                     // replaced when the user goes back to the picker.
                     return confirming ? View(save.defaultAction()) : View(save);
                   })))
      .id("collection-export-sheet");
}

// Has two forms, chosen when it is built: a preview with a confirm button, or a single error line
// with only a way to close. Both leave through panels.finishImport(), which ignores a confirmation
// unless a file was read.
View collectionImportSheet(CollectionPanels& panels) {
  CollectionImportModel& model = panels.importer;
  // A plain bool that is read once and not followed, so the title, the body and the buttons all
  // agree for as long as this sheet exists.
  const bool previewed = panels.previewed;
  // Only the part that is shown is built: a widget made and left out of the sheet is never freed.
  const auto preview = [&] {
    // The rows are keyed by position because two changes may have the same name and kind. Two
    // entries called "Grace" get the keys 0 and 1, where a key made from the name would clash.
    const auto changes = forEach(
        column({.spacing = 2, .align = Align::fill}),
        [&model] {
          std::vector<std::pair<int, CollectionPreviewRow>> numbered;
          // The size is taken before the row is added, so the first row gets 0.
          for (const auto& row : model.changes()) numbered.emplace_back(static_cast<int>(numbered.size()), row);
          return numbered;
        },
        [](const std::pair<int, CollectionPreviewRow>& numbered) { return numbered.first; },
        [](const std::pair<int, CollectionPreviewRow>& numbered) {
          // A copy is the only case that shows its outcome, in amber to set it apart. The other
          // rows get an empty view in that place.
          const CollectionPreviewRow& entry = numbered.second;
          return View(row({.spacing = 8}, text(entry.name, tokens::textRowTitle, tokens::textSecondary),
                          text(CollectionText::kindWord(entry.kind), tokens::textRowTitle, dim),
                          entry.isCopy() ? View(text(entry.outcome, tokens::textRowTitle, amber).id("collection-import-copy"))
                                         : View(),
                          spacer()));
        });
    // What the program already has is kept to one line with a toggle, so that it doesn't crowd the
    // changes. The whole part is hidden while alreadyHereLine() is empty.
    const auto already = column(
        {.spacing = 2, .align = Align::fill},
        row({.spacing = 6}, text([&model] { return model.alreadyHereLine(); }, tokens::textRowTitle, soft),
            button([&model] { return model.alreadyToggleTitle(); }, [&model] { model.toggleAlreadyHere(); })
                .look(looks::link)
                .id("collection-import-already-toggle"),
            spacer()),
        when([&model] { return model.alreadyShown(); },
             [&model] {
               // Built each time the toggle opens it, from the rows the model has at that moment.
               return View(column({.spacing = 2, .padding = {12, 0, 0, 0}, .align = Align::fill},
                                  each(model.alreadyHere(), [](const CollectionPreviewRow& row, int) {
                                    return View(text(row.name + "  " + CollectionText::kindWord(row.kind),
                                                     tokens::textRowTitle, dim));
                                  })));
             }))
        .visible([&model] { return !model.alreadyHereLine().isEmpty(); })
        .id("collection-import-already");
    // Hidden together with its heading when nothing needs attention. The key joins the name and
    // the fix, so one name with two different fixes still gives two distinct rows.
    const auto attention =
        column({.spacing = 4, .align = Align::fill},
               text(CollectionImportModel::needsAttentionHeading, tokens::textBody, tokens::textSecondary, Weight::semibold)
                   .margin({0, 6, 0, 0}),
               forEach(column({.spacing = 2, .align = Align::fill}), model.attention,
                       [](const CollectionAttention& item) { return item.name + "\n" + item.fix; },
                       [](const CollectionAttention& item) {
                         return View(row({.spacing = 8}, text(item.name, tokens::textRowTitle, tokens::textSecondary),
                                         text(item.fix, tokens::textRowTitle, soft), spacer()));
                       }))
            .visible([&model] { return !model.attention->empty(); })
            .id("collection-import-attention");
    // Only the changes have a scroll view of their own, which grows with its content up to 220. A
    // long list therefore doesn't push the error line and the closing note far down the sheet.
    return View(column(
        {.spacing = 10, .align = Align::fill},
        text([&model] { return model.headline(); }, 11.5, tokens::textPrimary, Weight::semibold)
            .id("collection-import-headline"),
        scrollView(changes).fitsContent().maxHeight(220).id("collection-import-changes"), already, attention,
        errorLine([&model] { return model.error().value_or(QString()); }, "collection-import-error")
            .visible([&model] { return model.error().has_value(); }),
        text(CollectionImportModel::nothingChangesNote, tokens::textBody, dim).margin({0, 6, 0, 0})));
  };
  // The fallback words are for a failed read that left no error in the model, so the sheet is
  // never blank. The id is the same as in the preview, which is no clash because only one of the
  // two is built.
  const auto unreadable = [&model] {
    return errorLine([&model] { return model.error().value_or("This file couldn't be read as a collection."); },
                     "collection-import-error");
  };
  // Without a preview the confirm button is left out and not merely disabled, so Return has no
  // import to start. The other button is then called "Close", as there is nothing to cancel.
  return column(
      {.spacing = 12, .padding = 20, .align = Align::fill},
      text(previewed ? Value<QString>([&model] { return model.title(); }) : Value<QString>("Import collection"), 13,
           tokens::textPrimary, Weight::semibold)
          .id("collection-import-title"),
      previewed ? preview() : unreadable(),
      row({.spacing = 8}, spacer(),
          button(previewed ? CollectionExportModel::cancelTitle : QString("Close"),
                 [&panels] { panels.finishImport(false); })
              .cancelAction()
              .id("collection-import-cancel"),
          previewed ? View(button([&model] { return model.importTitle(); }, [&panels] { panels.finishImport(true); })
                               .look(looks::primary)
                               .defaultAction()
                               .enabled([&model] { return model.canImport(); })
                               .id("collection-import-confirm"))
                    : View()))
      .id("collection-import-sheet");
}

// One chip serves both models. When both are busy the export wins, and the text, the progress and
// the cancel button follow that same choice, so the button stops the job that is named beside it.
View collectionJobChip(CollectionExportModel& exporter, CollectionImportModel& importer) {
  // Asked anew at each use, so the chip turns to the import once the export ends. The functions
  // here are captured by copy, since these locals are gone when the view runs, but they refer to
  // the models, which must outlive the chip.
  const auto following = [&exporter] { return exporter.isBusy(); };
  const auto chipText = [&exporter, &importer] {
    return exporter.isBusy() ? exporter.chipText() : importer.chipText();
  };
  // A job without a known progress counts as 0. Both that and a true 0 show the spinner, while
  // 0.25 shows a bar a quarter full.
  const auto fraction = [&exporter, &importer] {
    return (exporter.isBusy() ? exporter.progress() : importer.progress()).value_or(0.0);
  };
  return row({.spacing = 8, .padding = {8, 0}},
             text(chipText, tokens::textBody, tokens::textSecondary).id("collection-job-text"),
             when([fraction] { return fraction() > 0; }, [fraction] { return View(progressBar(fraction).width(80)); },
                  [] { return View(spinner(12)); }),
             button(CollectionExportModel::cancelTitle,
                    [&exporter, &importer, following] { following() ? exporter.cancel() : importer.cancel(); })
                 .look(looks::link)
                 .font(tokens::textBody)
                 .enabled([&exporter, &importer, following] {
                   // Asks the same model that the press would cancel, so the button is never
                   // enabled on behalf of the other job.
                   return following() ? exporter.canCancel() : importer.canCancel();
                 })
                 .id("collection-job-cancel"))
      .visible([&exporter, &importer] { return exporter.isBusy() || importer.isBusy(); })
      .label([chipText] { return chipText(); })
      .id("collection-job-chip");
}

}  // namespace qlm
