// The half of ServiceListEditor that puts new rows into the playlist.
#include <algorithm>
#include <iterator>

#include "models/live/editing/service_list_editor.h"
#include "platform/strings.h"

namespace qlm {
namespace {

namespace Editing = ServiceListEditing;

// Tells where an addition ended up: its first row, how many rows it has, and the number of rows in
// the whole list. `items` must be the list after the edit, or both the row and the total would be
// wrong. Empty when the position has no row.
std::optional<AddLanding> landingAt(const ServiceItemPosition& position, int count,
                                    const PlaylistItems& items) {
  return Editing::flatRow(position, items).transform([&](int first) {
    return AddLanding{first, count, static_cast<int>(Editing::leafPositions(items).size())};
  });
}

}  // namespace

// The other add methods here come through this one, directly or by way of each other;
// `fillPlaceholder` has its own edit. The place is worked out inside the callback, against the
// stored items that the edit is given. If one item cannot be inserted the callback gives up with
// nothing, so a part of the list is never handed back.
bool ServiceListEditor::insert(const std::vector<pb::PlaylistItem>& added, const QString& label,
                               const Drop& at, bool announce) {
  if (added.empty()) return false;
  std::optional<AddLanding> landing;
  const bool written = edit(label, {}, [&](const PlaylistItems& stored) -> Edited {
    const ServiceItemPosition first = Editing::insertionPosition(at, stored);
    Edited items = stored;
    for (ServiceItemPosition position = first; const pb::PlaylistItem& item : added) {
      items = Editing::inserting(item, position, std::move(*items));
      if (!items) return std::nullopt;
      // Keeps the given order: three items from index 2 go to 2, 3 and 4. Without the step each
      // would land in front of the one before.
      ++position.itemIndex;
    }
    landing = landingAt(first, static_cast<int>(added.size()), *items);
    return items;
  });
  // The selection hears of the rows only once the edit reports success, so it does not wait for
  // rows that were not written.
  if (written && landing) selection_.expectAdded(*landing, announce);
  return written;
}

bool ServiceListEditor::addSong(std::uint64_t song, const Drop& at) {
  return song != 0 && insert({Editing::song(song)}, addSongLabel, at);
}

bool ServiceListEditor::addShow(std::uint64_t show, const Drop& at, bool announce) {
  return show != 0 && insert({Editing::show(show)}, addShowLabel, at, announce);
}

bool ServiceListEditor::addPassage(std::uint64_t passage, const Drop& at) {
  return passage != 0 && insert({Editing::passage(passage)}, addPassageLabel, at);
}

bool ServiceListEditor::addMedia(std::uint64_t media, const Drop& at) {
  return media != 0 && addMediaFiles({media}, at);
}

// All files go in as one edit under one label. An empty list changes nothing and answers false.
bool ServiceListEditor::addMediaFiles(const std::vector<std::uint64_t>& media, const Drop& at) {
  std::vector<pb::PlaylistItem> added;
  std::ranges::transform(media, std::back_inserter(added), Editing::media);
  return insert(added, addMediaLabel, at);
}

bool ServiceListEditor::addScripture(const pb::ScriptureRef& reference, const Drop& at,
                                     std::uint32_t versesPerSlide) {
  return Editing::isValidReference(reference) &&
         insert({Editing::scripture(reference, versesPerSlide)}, addScriptureLabel, at);
}

// One invalid reference refuses the whole batch before anything is edited. An empty batch passes
// this check and is turned away by `insert`.
bool ServiceListEditor::addScriptures(const std::vector<pb::ScriptureRef>& references, const Drop& at) {
  if (!std::ranges::all_of(references, Editing::isValidReference)) return false;
  std::vector<pb::PlaylistItem> added;
  for (const pb::ScriptureRef& reference : references) added.push_back(Editing::scripture(reference));
  return insert(added, addScriptureLabel, at);
}

bool ServiceListEditor::addPlaceholder(const QString& hint, const Drop& at) {
  const QString trimmed = hint.trimmed();
  return !trimmed.isEmpty() &&
         insert({Editing::placeholder(trimmed)}, addPlaceholderLabel, at, /*announce=*/false);
}

// The song is made first, because the playlist item needs its number. With no playlist open the
// song is still made and returned. An empty answer can mean that only the adding failed, so it
// does not prove that no song was made.
std::optional<std::uint64_t> ServiceListEditor::addNewSong(const Drop& at, const QString& title) {
  pb::UpsertSongRequest request;
  request.mutable_song()->set_title(utf8(title.trimmed()));
  const auto created = requests_.ask(request);
  if (!created) return std::nullopt;
  if (playlist_.isOpen() && !addSong(created->song(), at)) return std::nullopt;
  return created->song();
}

// Replaces a row instead of adding one, so the landing counts a single row, looked up in the
// filled list at the placeholder's own position. If filling gives nothing, `landing` stays empty.
// The selection and `expectRewritten` are told only after the write, as in `insert`.
bool ServiceListEditor::fillPlaceholder(int row, const pb::PlaylistItem& item) {
  std::optional<AddLanding> landing;
  const bool written =
      editRow(fillPlaceholderLabel, row, {row}, [&](const auto& position, const auto& stored) {
        Edited filled = Editing::filling(position, item, stored);
        if (filled) landing = landingAt(position, 1, *filled);
        return filled;
      });
  if (!written) return false;
  if (landing) selection_.expectAdded(*landing, /*announce=*/true);
  expectRewritten(row);
  return true;
}

}  // namespace qlm
