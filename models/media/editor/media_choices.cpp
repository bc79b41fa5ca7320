/*
 * Ties each choice in the media editor to its wire value and its words, and fits an item's
 * settings to a replacement file. Each kind of choice has one table, which rowOf() searches by
 * choice and choiceOf() by wire value, so titles and both conversions come from the same row.
 * replacing() works on the wire message itself and doesn't use the tables.
 */
#include "models/media/editor/media_choices.h"

#include <algorithm>

namespace qlm {
namespace {

template <class Choice, class Wire>
struct Row {
  Choice choice;
  Wire wire;
  const char* title;
  const char* aside = "";  // The help of a layer, or the glyph of an end.
};

constexpr auto playsAsRows = std::to_array<Row<MediaPlaysAs, pb::LayerKind>>({
    {MediaPlaysAs::behindTheWords, pb::LAYER_KIND_BACKGROUND, "Behind the words", "Words sit on top of it"},
    {MediaPlaysAs::onItsOwn, pb::LAYER_KIND_SLIDE, "On its own", "Shown alone, full screen"},
});

constexpr auto endRows = std::to_array<Row<MediaEnd, MediaItemRef::EndAction>>({
    {MediaEnd::loop, MediaItemRef::END_ACTION_LOOP, "Loop", "↻"},
    {MediaEnd::hold, MediaItemRef::END_ACTION_HOLD, "Hold last frame", "■"},
    {MediaEnd::next, MediaItemRef::END_ACTION_NEXT, "Next item", "→"},
    {MediaEnd::clear, MediaItemRef::END_ACTION_CLEAR, "Clear", "⊘"},
});

constexpr auto fitRows = std::to_array<Row<MediaFit, pb::Fit>>({
    {MediaFit::fit, pb::FIT_CONTAIN, "Fit"},
    {MediaFit::fill, pb::FIT_COVER, "Fill"},
    {MediaFit::stretch, pb::FIT_STRETCH, "Stretch"},
});

// The search result is used unchecked, so every choice needs a row in its table. The reference
// stays valid because the tables live as long as the program.
template <class Choice, class Wire, std::size_t count>
const Row<Choice, Wire>& rowOf(const std::array<Row<Choice, Wire>, count>& rows, Choice choice) {
  return *std::ranges::find(rows, choice, &Row<Choice, Wire>::choice);
}

// Wire values can lie outside the table, so the answer may be empty where rowOf() always expects a
// match.
template <class Choice, class Wire, std::size_t count>
std::optional<Choice> choiceOf(const std::array<Row<Choice, Wire>, count>& rows, Wire wire) {
  const auto found = std::ranges::find(rows, wire, &Row<Choice, Wire>::wire);
  return found == rows.end() ? std::nullopt : std::optional(found->choice);
}

}  // namespace

QString titleOf(MediaPlaysAs playsAs) { return rowOf(playsAsRows, playsAs).title; }
QString titleOf(MediaEnd end) { return rowOf(endRows, end).title; }
QString titleOf(MediaFit fit) { return rowOf(fitRows, fit).title; }
QString helpOf(MediaPlaysAs playsAs) { return rowOf(playsAsRows, playsAs).aside; }
// The brackets make a QString first. Without them the space would be added to the char pointer as
// a number and move it off the glyph. Loop gives "↻ Loop".
QString segmentTitle(MediaEnd end) { return rowOf(endRows, end).aside + (' ' + titleOf(end)); }

pb::LayerKind toWire(MediaPlaysAs playsAs) { return rowOf(playsAsRows, playsAs).wire; }
MediaItemRef::EndAction toWire(MediaEnd end) { return rowOf(endRows, end).wire; }
pb::Fit toWire(MediaFit fit) { return rowOf(fitRows, fit).wire; }

// Unlike the two below, this has no default: a layer other than background or slide gives nothing.
std::optional<MediaPlaysAs> mediaPlaysAs(pb::LayerKind layer) { return choiceOf(playsAsRows, layer); }

std::optional<MediaEnd> mediaEnd(MediaItemRef::EndAction wire) {
  // An unset end means hold, which the table has no row for; an end not known here still gives
  // nothing.
  return wire == MediaItemRef::END_ACTION_UNSPECIFIED ? MediaEnd::hold : choiceOf(endRows, wire);
}

std::optional<MediaFit> mediaFit(pb::Fit wire) {
  return wire == pb::FIT_UNSPECIFIED ? MediaFit::fit : choiceOf(fitRows, wire);
}

MediaItemRef replacing(MediaItemRef item, std::uint64_t media, const std::optional<pb::MediaItem>& file) {
  item.set_media(media);
  // With no details of the new file, the trim and the other settings are kept as they are.
  if (!file) return item;
  if (file->kind() == pb::MediaItem::MEDIA_KIND_IMAGE) {
    item.clear_in_point_ns();
    item.clear_out_point_ns();
    item.clear_muted();
    // An end that was never set is left unset, since it already reads as hold.
    if (item.end() != MediaItemRef::END_ACTION_UNSPECIFIED) item.set_end(MediaItemRef::END_ACTION_HOLD);
  } else if (const std::uint64_t duration = file->duration_ns(); duration != 0) {
    // Worked out before anything is cleared, as both lines below need it. With a 60 s file, a trim
    // from 10 s to 90 s keeps its start and loses its end, while one from 70 s to 90 s loses both.
    // A start at exactly 60 s would leave nothing to play, hence >=. A duration of 0 skips this
    // and keeps the trim.
    const bool startsPastTheEnd = item.in_point_ns() >= duration;
    if (startsPastTheEnd || item.out_point_ns() > duration) item.clear_out_point_ns();
    if (startsPastTheEnd) item.clear_in_point_ns();
  }
  return item;
}

}  // namespace qlm
