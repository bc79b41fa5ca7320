/*
 * Shows the shows deck as one list of three kinds of row: show cards, slides and the fold of
 * untitled shows. Selecting a row goes to the model, which calls back into `previewSlide` for a
 * slide. Activating a row or pressing Return goes through `commit`, while a card's add button goes
 * through `add`. Both prefer the host's own commit action for a show and differ in what they do
 * without one.
 */
#include "app/library/shows_deck_view.h"

#include "app/kit/kit.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/library/dock/sort_menu.h"
#include "app/library/library_cards.h"
#include "models/editor/document_ref.h"
#include "models/library/library_card_text.h"
#include "models/live/live_model.h"
#include "models/service/library_drag_item.h"
#include "models/show/show_thumbnails.h"

namespace qlm {
namespace {

using namespace ui;
using Kind = ShowsDeckRow::Kind;

constexpr int slideRowHeight = 38;
constexpr QSize thumbnailSize{64, 36};

LibraryCard::Fold foldOf(const ShowsDeckRow& row) { return {row.untitledCount, "show", row.isOpen}; }

// Slides are counted from 0 and shown from 1, so index 0 reads as "1" before its title.
QString slideTitle(const ShowSlideRow& slide) { return qformat("{}  {}", slide.index + 1, slide.title()); }

// Rows are identified by their place, and keyed by what they show.
struct PlacedRow : ShowsDeckRow {
  int place = 0;
};

std::vector<PlacedRow> placedRows(const ShowsDeckModel& model) {
  std::vector<PlacedRow> placed;
  // The size is read before the row is added, so it is the row's own index: the third row gets
  // place 2.
  for (const ShowsDeckRow& row : model.rows()) placed.push_back({row, static_cast<int>(placed.size())});
  return placed;
}

// The id names a position and the key names the content, so after a re-sort the same show keeps
// its key under another id. Show cards give no height here; the list is set up with the common
// card height.
ItemInfo describe(const ShowsDeckModel& model, const PlacedRow& row) {
  if (row.kind == Kind::fold) return foldOf(row).info();
  if (row.kind == Kind::slide) {
    return {.key = row.key(),
            .id = qformat("shows-deck-slide-row-{}", row.place),
            .label = slideTitle(row.slide),
            .help = "Click to preview; double-click or press Return to send live",
            .height = slideRowHeight,
            .isSelected = model.isSelected(row)};
  }
  return {.key = row.key(),
          .id = qformat("shows-deck-show-row-{}", row.place),
          .label = row.show.cardTitle(),
          .help = model.listsSlides() ? "" : "Double-click or press Return to add after the selection",
          .isSelected = model.isSelected(row)};
}

void paintThumbnail(const ItemPainter& card, const QRect& where, const QImage& picture) {
  // Without a picture, a bordered blank fills the same place, so the text does not shift when the
  // picture arrives.
  if (picture.isNull()) {
    card.surface(where, {.fill = tokens::surfaceSelected, .border = tokens::pageChip, .radius = tokens::radiusChip});
  } else {
    card.image(where, picture, Fit::contain, tokens::radiusChip);
  }
}

}  // namespace

ShowsDeckView::ShowsDeckView(ShowPickerModel& picker, ShowThumbnails& thumbnails,
                             const CompanionDockController& dock)
    : model(picker), thumbnails_(thumbnails), dock_(dock) {
  // The model is a member and calls back into this object, so the two share one lifetime.
  model.onPickSlide = std::bind_front(&ShowsDeckView::previewSlide, this);
  // Two host actions are copied into the model here. The commit action is not: `add` and `commit`
  // read it from the dock when they need it.
  dock.hostActions.observe(this, [this](const DeckHostActions& actions) {
    model.listsSlides = actions.listsShowSlides;
    model.onPickShow = actions.pickShow;
  });
}

QWidget* ShowsDeckView::view() {
  // One test decides both the notice and the list, used once as it is and once negated, so exactly
  // one of them is meant to show.
  const auto hasRows = [this] { return !model.rows->empty(); };
  return column({.align = Align::fill},
                // Set as the media deck sets its own, so that the two empty decks read alike.
                text([this] { return model.emptyNotice(); }, tokens::textRowTitle, tokens::libraryText2)
                    .wrap()
                    .padding({4, 0})
                    .id("shows-deck-empty")
                    .visible(std::not_fn(hasRows)),
                box(showList()).visible(hasRows))
      .expand()
      .id("shows-deck");
}

QWidget* ShowsDeckView::showList() {
  const auto paint = [this](ItemPainter& card, const PlacedRow& row) {
    if (row.kind == Kind::fold) return foldOf(row).paint(card);
    const QRect content = LibraryCard::paintGround(card);
    // A slide row needs no more than the ground and its title; a show goes on to `paintCard`.
    if (row.kind == Kind::slide)
      return card.text(content - Insets(6, 0), slideTitle(row.slide), LibraryCard::titleStyle);
    paintCard(card, content, row.show);
  };
  // Selecting picks the row in the model. A click does something of its own for the fold alone,
  // which cannot be selected and so would otherwise not react.
  return rowList<PlacedRow>(
             {.rowHeight = LibraryCard::height}, [this] { return placedRows(model); },
             std::bind_front(describe, std::cref(model)), paint)
      .onSelect([this](const PlacedRow& row) { model.pick(row); })
      .onItemClick([this](const PlacedRow& row) {
        if (row.kind == Kind::fold) model.toggleUntitled();
      })
      .onActivate([this](const PlacedRow& row) { commit(row); })
      .itemMenu([this](const PlacedRow& row) {
        if (row.kind != Kind::show) return MenuItems();
        return dock_.itemMenu.items(TrashTarget::ofDocument(showRef(row.show.show)), row.show.cardTitle());
      })
      .drags([](const std::vector<PlacedRow>& rows) {
        // The first row stands for the whole drag, and only a show yields something to drop.
        const PlacedRow& row = rows.front();
        return row.kind == Kind::show ? std::any(LibraryDragItem::show(row.show.show)) : std::any();
      })
      .id("shows-deck-rows");
}

void ShowsDeckView::paintCard(ItemPainter& card, const QRect& content, const ShowSummary& show) const {
  // The thumbnail comes off the left, then the button and the mark off the right, which puts the
  // mark left of the button. The two lines must come last, as they fill what remains.
  Slices line{content};
  paintThumbnail(card, aligned(line.takeLeft(thumbnailSize.width(), 10), thumbnailSize), thumbnails_.picture(show));
  LibraryCard::paintAddButton(card, line, "shows-deck-add", [this, id = show.show] { add(id); });
  if (dock_.membership->containsShow(show.show)) LibraryCard::paintAddedMark(card, line);
  LibraryCard::paintLines(card, line.rest, LibraryCard::title(show.cardTitle(), model.query(), show.isUntitled()),
                          LibraryCardText::showLine(show.slideCount, show.updatedAt));
}

void ShowsDeckView::previewSlide(const ShowSummary& show, const ShowSlideRow& slide) const {
  const QString title = show.displayTitle();
  // The two listeners are independent: either may be missing, and the second also gets all the
  // slides of the model rather than just the one picked.
  if (dock_.onPreviewSelection) dock_.onPreviewSelection(Preview::ShowSlide{show.show, slide.index, title, slide.text});
  if (dock_.onShowSlidePicked) dock_.onShowSlidePicked(show.show, slide.index, title, model.slides());
}

void ShowsDeckView::add(std::uint64_t show) const {
  // A host that commits shows itself replaces the default, which adds the show through the live
  // editor.
  if (const auto& commitShow = dock_.hostActions->commitShow) return commitShow(show);
  dock_.live.editor.addShow(show);
}

// A slide fires the picker with its own index even when the host can commit shows. For example,
// the row of slide index 3 fires 3, while a show without a host action fires 0, its first slide.
void ShowsDeckView::commit(const ShowsDeckRow& row) {
  if (row.kind == Kind::fold) return;
  const auto& commitShow = dock_.hostActions->commitShow;
  if (row.kind == Kind::show && commitShow) return commitShow(row.show.show);
  model.picker.fire(row.show.show, row.kind == Kind::slide ? row.slide.index : 0);
}

bool ShowsDeckView::returnPressed() {
  const auto selected = model.selectedRow();
  if (selected) commit(*selected);
  // False when nothing is selected, so the caller can tell that Return had no effect here.
  return selected.has_value();
}

MenuItems ShowsDeckView::sortMenu() {
  using Request = pb::ListShowsRequest;
  // The order belongs to the picker, not to the deck's model, so the menu reads and sets it there.
  return sortMenuOf<Request::ShowSort>(
      model.picker, {{"Title", Request::SHOW_SORT_TITLE}, {"Recently edited", Request::SHOW_SORT_RECENTLY_EDITED}});
}

}  // namespace qlm
