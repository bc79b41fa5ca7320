/*
 * Paints the section and item rows and sees to it that the right rows repaint. It keeps a copy of
 * the marks (on air, next, selected, folded) and the copy before that, so a change can fade from
 * one to the other. While it paints, a row reads its marks through marksOf or foldMarks, which
 * registers it; followMarks later compares new marks with the copy, notifies the rows concerned
 * and restarts the fade. Newly added rows and running video are driven by animations and a timer
 * of their own.
 */
#include "app/service/service_row_painter.h"

#include <QPainter>
#include <algorithm>
#include <iterator>

#include "app/kit/controls/video_hairline.h"
#include "app/kit/lists/item_painter.h"
#include "core/qlm-base/scope_guard.h"
#include "models/live/live_model.h"
#include "models/service/row_style.h"
#include "models/service/row_texts.h"
#include "models/service/row_thumbnails.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int cardGutter = 4;
constexpr int cardInset = 10;
constexpr int indentStep = 14;
constexpr qreal cardRadius = 8;
constexpr qreal tileRadius = 6;
constexpr int iconTileSide = 28;
constexpr QSize thumbnailSize{64, 36};
constexpr QSize thumbnailBadge{15, 15};
constexpr int riseDistance = 4;
constexpr Seconds tintHold{0.7};
constexpr Seconds videoTick{0.25};

constexpr QColor onAirColor = tokens::accentRed;
constexpr QColor nextColor = tokens::accentBlueText;
constexpr Font metaFont{11, Weight::regular, Design::tabular};
constexpr Font liveBadgeFont{10, Weight::bold, Design::tabular};
constexpr Font sectionNameFont{10.5, Weight::bold};
constexpr Font sectionCountFont{10, Weight::semibold, Design::tabular};

// The indent is taken from the left alone: at level 2 the plate starts 4 + 2 * 14 = 32 in from the
// left and ends 4 short of the right.
QRect plateOf(const QRect& row, int level) {
  return row - Insets(cardGutter + level * indentStep, 0, cardGutter, 0);
}

QColor colourOf(const RowColor& colour) {
  return QColor::fromRgbF(colour.red, colour.green, colour.blue, colour.alpha);
}

bool hasSlidePicture(const ServiceListItemNode& item) {
  return item.kind == pb::ITEM_KIND_SONG || item.kind == pb::ITEM_KIND_SCRIPTURE ||
         item.kind == pb::ITEM_KIND_SHOW;
}

// Until its picture comes, a slide is its first words on its label's colour.
void paintStandIn(const ItemPainter& row, const QRect& tile, const ServiceListItemNode& item) {
  // An item may have no slides, and front() must not be called then. Without a label colour the
  // tile is black.
  const auto chip = item.slides.empty() ? std::nullopt : item.slides.front().chipColor;
  row.surface(tile, {.fill = chip ? colourOf(*chip) : black(), .radius = tileRadius});
  // In the 36 high thumbnail these insets leave 16 for the two lines and keep the bottom for the
  // icon badge.
  row.text(tile - Insets(4, 3, 4, 17), ServiceRowText::thumbnailText(item),
           {.font = {5.5, Weight::bold}, .ink = white(), .align = Qt::AlignCenter, .lines = 2});
}

QColor titleInk(const ServiceListItemNode& item, bool isOnAir) {
  if (isOnAir) return white();
  if (item.kind == pb::ITEM_KIND_PLACEHOLDER) return tokens::textPlaceholder;
  return item.isUntitled() ? tokens::textSecondary : tokens::textPrimary;
}

}  // namespace

ServiceRowPainter::ServiceRowPainter(const LiveModel& live, const PlaylistRowStylePreference& style,
                                     PlaylistRowThumbnails& pictures, ServiceMediaSource media)
    : live_(live), style_(style), pictures_(pictures), media_(std::move(media)) {
  // The watch runs followMarks again when something that readMarks reads has changed.
  watch(this, [this] { followMarks(); });
  live.state.layers.observe(this, [this] { followVideo(); });
  live.selection.lastAdded.onChange(this, [this](const std::optional<AddedRows>& added) { reveal(added); });
}

ServiceRowPainter::Marks ServiceRowPainter::readMarks() const {
  Marks marks{.playlist = live_.playlist.playlistId(),
              .selected = live_.selection.selectedRows(),
              .shut = live_.outline.collapsedSections()};
  // The next row is read only while a row is on air, so with nothing on air no row is marked as
  // next.
  if (const auto onAir = live_.outline.onAirRow()) {
    marks.onAir = onAir->itemIndex;
    marks.onAirSlide = onAir->slideIndex;
    marks.next = live_.state.nextItemIndex();
  }
  return marks;
}

void ServiceRowPainter::followMarks() {
  const Marks marks = readMarks();
  // Comes after readMarks, whose reads must be tracked for the watch to run again. What is read
  // from here on is not meant to trigger it.
  const Untracked untracked;
  // Without this return, a run that finds the same marks would start the fade over.
  if (marks == marks_) return;
  const Marks former = std::exchange(marks_, marks);
  // After a switch of playlist both copies are the new marks. Row 3 of one playlist has nothing to
  // do with row 3 of the next, so nothing fades between them.
  formerMarks_ = marks.playlist == former.playlist ? former : marks;
  if (marks.playlist != former.playlist) {
    for (const auto& [row, changes] : rowMarks_) changes.notify();
    foldMarks_.notify();
  } else {
    RowSet changed;
    // These rows are included even if they stay the same, because a step to another slide changes
    // the badge of the row on air and nothing else.
    for (const auto row : {former.onAir, marks.onAir, former.next, marks.next}) {
      if (row) changed.insert(*row);
    }
    // Finds the rows whose selection flipped: from {2, 3} to {3, 5} gives 2 and 5. It needs both
    // sets in sorted order.
    std::ranges::set_symmetric_difference(former.selected, marks.selected, std::inserter(changed, changed.end()));
    remark(changed);
    if (former.shut != marks.shut) foldMarks_.notify();
  }
  // The copies must be in place by now, as the fade blends between them: 0 shows the former marks
  // and 1 the present ones. A change in mid-fade starts again from the former marks in full.
  markFade_.jump(0);
  markFade_.to(1);
}

const ServiceRowPainter::Marks& ServiceRowPainter::marksOf(int row) const {
  // Creates the row's tracker on first use. The result covers the whole list, but a caller should
  // look at its own row alone, since it is not notified about others.
  rowMarks_[row].track();
  return marks_;
}

const ServiceRowPainter::Marks& ServiceRowPainter::foldMarks() const {
  // The sections share one tracker, so folding one repaints each section row that has read it.
  foldMarks_.track();
  return marks_;
}

void ServiceRowPainter::remark(const RowSet& rows) const {
  for (const int row : rows) {
    // Looks up without creating: a row that has not read its marks has nothing to repaint.
    if (const auto found = rowMarks_.find(row); found != rowMarks_.end()) found->second.notify();
  }
}

void ServiceRowPainter::followVideo() {
  const bool isPlaying = std::ranges::any_of(
      live_.state.layers(), [](const LiveLayerSnapshot& layer) { return layer.playhead.has_value(); });
  if (!isPlaying) return videoTick_.cancel();
  // A running timer is left alone, since starting it again at each change of the layers could keep
  // putting off the tick.
  if (!videoTick_.isActive()) videoTick_.repeat(videoTick, [this] { videoTime_.notify(); });
}

void ServiceRowPainter::reveal(const std::optional<AddedRows>& added) {
  const auto rowsOf = [](const AddedRows& rows) {
    RowSet all;
    for (int row = rows.first; row < rows.first + rows.count; ++row) all.insert(row);
    return all;
  };
  // The rows added before are notified too, because they lose their freshness when fresh_ is
  // replaced.
  remark(rowsOf(fresh_));
  fresh_ = added.value_or(AddedRows());
  remark(rowsOf(fresh_));
  freshArrival_.jump(0);
  freshArrival_.to(1, MotionToken::move);
  freshRise_.jump(riseDistance);
  freshRise_.to(0, MotionToken::move, MotionEffect::move);
  freshTint_.jump(1);
  // The tint stays full for the hold and then fades to 0, which is what ends a row's freshness. If
  // it ended before the arrival and the rise, the row would jump to its final look.
  tintHold_.start(tintHold, [this] { freshTint_.to(0, MotionToken::tint); });
}

bool ServiceRowPainter::isFresh(int row) const {
  static_cast<void>(marksOf(row));  // A new addition repaints the row.
  // The tint is read last, so rows outside the added range do not come to depend on it. With first
  // 7 and count 3, rows 7 to 9 are fresh.
  return row >= fresh_.first && row < fresh_.first + fresh_.count && freshTint_() > 0;
}

// A card that is not on air is filled with clear red, so that only the alpha changes in a fade.
Surface ServiceRowPainter::Marks::cardPaint(int row) const {
  Surface card{.fill = withAlpha(onAirColor, row == onAir ? 1 : 0), .radius = cardRadius};
  // On air wins over selected, and selected over next, so a row that is both selected and next has
  // the solid blue border alone.
  if (row == onAir) return card;
  if (selected.contains(row)) {
    card.border = tokens::accentBlue;
    card.borderWidth = 1.5;
  } else if (row == next) {
    card.border = withAlpha(nextColor, 0.45);
  }
  return card;
}

Surface ServiceRowPainter::cardOf(int row) const {
  const Surface before = formerMarks_.cardPaint(row);
  Surface card = marksOf(row).cardPaint(row);
  // Returns before markFade_ is read, so a card whose colours are unchanged does not repaint
  // through the fade.
  if (before.fill == card.fill && before.border == card.border) return card;
  // Only the colours blend. The border has the new card's width from the first frame.
  card.fill = blend(before.fill, card.fill, markFade_());
  card.border = blend(before.border, card.border, markFade_());
  return card;
}

QString ServiceRowPainter::badgeOf(const ServiceListItemNode& item) const {
  const Marks& marks = marksOf(item.itemIndex);
  const bool isOnAir = marks.onAir == item.itemIndex;
  // The slide is passed for the row on air alone, because marks.onAirSlide belongs to that row.
  return ServiceRowText::liveBadgeText(isOnAir, marks.next == item.itemIndex,
                                       isOnAir ? marks.onAirSlide : std::nullopt,
                                       static_cast<int>(item.slides.size()));
}

void ServiceRowPainter::paint(ItemPainter& row, const ServiceListSectionNode& section) const {
  const QRect plate = plateOf(row.rect, section.indentationLevel());
  if (row.isHovered) row.surface(plate, {.fill = white(0.06), .radius = cardRadius});
  if (section.color) {
    row.surface(Slices{plate - Insets(0, 5)}.takeLeft(3), {.fill = colourOf(*section.color), .radius = 1.5});
  }

  Slices line{plate - Insets(cardInset, 0)};
  const auto angleIn = [&](const Marks& marks) {
    return marks.shut.contains(section.groupPath) ? 0.0 : 90.0;
  };
  // The chevron takes as much width as an item's icon tile, so at equal indent a section name
  // starts where a title does in the icon style.
  const QRect chevron = line.takeLeft(iconTileSide, cardInset);
  row.painter.save();
  // The origin moves to the chevron's centre, so the caret, drawn from -6 to 6, turns about its
  // own middle.
  row.painter.translate(QRectF(chevron).center());
  const Marks& marks = foldMarks();
  const double angle = angleIn(marks);
  const double formerAngle = angleIn(formerMarks_);
  // Shut is 0 degrees and open is 90, so a section that is opening stands at 45 halfway. When the
  // angle is unchanged the fade is not read.
  row.painter.rotate(formerAngle == angle ? angle : std::lerp(formerAngle, angle, markFade_()));
  row.icon({-6, -6, 12, 12}, "caret-shut", tokens::textSecondary, 12);
  row.painter.restore();

  const QString count = QString::number(section.itemCount);
  row.text(line.takeRight(textWidth(count, sectionCountFont) + 1, cardInset), count,
           {.font = sectionCountFont, .ink = tokens::textTertiary});
  const bool isShut = marks.shut.contains(section.groupPath);
  row.name(line.rest, section.name().toUpper(),
           {.font = sectionNameFont, .ink = isShut ? tokens::textTertiary : tokens::textSecondary});
}

void ServiceRowPainter::paint(ItemPainter& row, const ServiceItem& item) const {
  const QRect card = plateOf(row.rect, item->indentationLevel());
  const bool isOnAir = marksOf(item->itemIndex).onAir == item->itemIndex;
  const auto media = item->mediaId ? media_.row(*item->mediaId) : std::nullopt;

  row.painter.save();
  // Opacity and offset may change below, and the guard puts the painter back on every way out, so
  // the next row starts clean.
  const qlm_base::ScopeGuard restore([&] { row.painter.restore(); });
  if (isFresh(item->itemIndex)) {
    // The tint is painted before the opacity and the offset are set, so it lies still at its own
    // strength while the card fades in and rises over it.
    row.surface(card, {.fill = blend({}, tokens::playlistFresh, freshTint_()), .radius = cardRadius});
    row.painter.setOpacity(row.painter.opacity() * freshArrival_());
    row.painter.translate(0, freshRise_());
  }
  row.surface(card, cardOf(item->itemIndex));
  Slices line{card - Insets(cardInset, 0)};
  paintTile(row, line, *item, media, isOnAir);
  paintWords(row, card, line.rest, *item, media, isOnAir);
}

void ServiceRowPainter::paintTile(ItemPainter& row, Slices& line, const ServiceListItemNode& item,
                                  const std::optional<MediaRow>& media, bool isOnAir) const {
  const bool showsPictures = style_.showsThumbnails();
  const QSize size = showsPictures ? thumbnailSize : QSize(iconTileSide, iconTileSide);
  const QRect tile = aligned(line.takeLeft(size.width(), cardInset), size);
  const QString icon = ServiceRowText::iconElement(item.kind, media);

  const bool isSlide = showsPictures && hasSlidePicture(item);
  const bool isVisual = showsPictures && media && media->kind != pb::MediaItem::MEDIA_KIND_AUDIO;
  // marks_ is read without tracking here. paint has already registered this row through marksOf,
  // and a change of playlist notifies all registered rows.
  const QImage picture = isSlide    ? pictures_.picture(item, marks_.playlist)
                         : isVisual ? media_.picture(*media)
                                    : QImage();
  if (!picture.isNull()) {
    row.surface(tile, {.fill = black(), .radius = tileRadius});
    row.image(tile, picture, Fit::cover, tileRadius);
  } else if (isSlide) {
    paintStandIn(row, tile, item);
  } else {
    row.surface(tile, {.fill = white(isOnAir ? 0.16 : 0.06), .radius = tileRadius});
    if (!icon.isEmpty()) row.icon(tile, icon, white(isOnAir ? 1 : 0.42), 15);
    // The tile itself shows the icon here, so the small badge below would repeat it.
    return;
  }
  const QRect badge = aligned(tile - Insets(3), thumbnailBadge, Qt::AlignLeft | Qt::AlignBottom);
  row.surface(badge, {.fill = black(0.55), .radius = 4});
  row.icon(badge, icon, white(), 10);
}

void ServiceRowPainter::paintWords(ItemPainter& row, const QRect& card, QRect room,
                                   const ServiceListItemNode& item, const std::optional<MediaRow>& media,
                                   bool isOnAir) const {
  const auto playhead = isOnAir ? ServiceRowText::onAirPlayhead(item, live_.state.layers()) : std::nullopt;
  // Only a row with a playhead follows the video timer, so the quarter-second tick leaves the
  // other rows alone.
  if (playhead) videoTime_.track();
  const auto video = ServiceRowText::videoMeta(item, media, playhead, mainScheduler().nowNs());
  if (video && video->fraction) {
    drawVideoHairline(row.painter, Slices{card - Insets(4, 1)}.takeBottom(2), *video->fraction, 2, white());
  }

  if (const QString badge = badgeOf(item); !badge.isEmpty()) {
    // With a badge the row holds two lines: the badge goes 8 below the middle and the title 7
    // above it. The badge has to be drawn before `room` is moved.
    constexpr int titleLift = 7;
    row.text(room.translated(0, titleLift + 1), badge,
             {.font = liveBadgeFont, .ink = isOnAir ? white() : nextColor});
    room.translate(0, -titleLift);
  }

  Slices line{room};
  const QString meta = ServiceRowText::metaText(item, media, video);
  const QColor metaInk = !isOnAir                 ? tokens::textTertiary
                         : video && video->isSoon ? tokens::accentAmber
                                                  : white();
  // The meta text gets at most two thirds of the room, so a long one cannot push the title out. In
  // a room of 240 it takes up to 160, and after the gap of 8 the title has 72.
  row.text(line.takeRight(std::min(textWidth(meta, metaFont) + 1, room.width() * 2 / 3), 8), meta,
           {.font = metaFont, .ink = metaInk, .align = Qt::AlignRight});
  row.text(line.rest, ServiceRowText::title(item),
           {.font = {12.5, isOnAir ? Weight::bold : Weight::semibold}, .ink = titleInk(item, isOnAir)});
}

}  // namespace qlm
