/*
 * Fills the media page from a playlist row or a library file and sends the user's edits back.
 * show, showLibrary and clear each replace the whole subject: first the file's facts through
 * showFile, then the item's settings or none. The setters check what the subject offers, write to
 * the playlist, and publish the new value only once the edit was taken. The file last read from
 * the core is held until forgetCatalogue, so showing it again costs no request. The optimiser
 * actions pass through fileThat, which finds nothing when there is no optimiser or the action does
 * not apply.
 */
#include "models/media/editor/media_editor_model.h"

#include <QFileInfo>
#include <algorithm>

#include "models/client/core_client.h"
#include "models/live/live_model.h"
#include "models/media/editor/media_file_texts.h"
#include "models/media/editor/media_preview.h"
#include "models/media/media_optimizer.h"
#include "platform/strings.h"

namespace qlm {

// The old row and media id must be compared before they are overwritten. The same file at another
// row counts as a new subject, because its settings and in point may differ.
void MediaEditorModel::show(const ServiceListItemNode& node, int atRow) {
  if (node.kind != pb::ITEM_KIND_MEDIA || !node.mediaId) return clear();
  const bool isNewSubject = row() != atRow || mediaId() != node.mediaId;
  isLibrary = false;
  row = atRow;
  mediaId = node.mediaId;
  title = node.displayTitle();
  showFile(catalogued(*node.mediaId), node.displayTitle());
  playsAs = node.mediaLayer.and_then(mediaPlaysAs);
  showSettings(node.mediaRef.value_or(MediaItemRef()));
  // Comes after showSettings, which has just set the in point to rewind to.
  if (isNewSubject) player.rewindTo(inPointNs());
  // An undo can move the out point under a preview that is playing.
  player.followOutPoint();
}

// A file that is missing leaves the previous subject on the page untouched, since nothing is
// published before the check.
bool MediaEditorModel::showLibrary(std::uint64_t media) {
  const File file = catalogued(media);
  if (!file) {
    // The failed read is held like any other, so without this the next try would get the same
    // empty answer and never ask the core again.
    forgetCatalogue();
    return false;
  }
  // Going from a playlist row to the same file in the library is a new subject too, so its preview
  // stops and starts over at 0.
  const bool isNewSubject = !isLibrary() || mediaId() != media;
  isLibrary = true;
  row = std::nullopt;
  mediaId = media;
  title = qs(file->title());
  showFile(file, {});
  showNoSettings();
  if (isNewSubject) player.rewindTo(0);
  return true;
}

void MediaEditorModel::clear() {
  isLibrary = false;
  row = std::nullopt;
  mediaId = std::nullopt;
  title = {};
  showFile(std::nullopt, {});
  showNoSettings();
  forgetCatalogue();
  player.rewindTo(0);
}

// Also the rule that setEnd checks against. An item with no known way of playing gets the shorter
// list, as a background does.
std::vector<MediaEnd> MediaEditorModel::endChoices() const {
  using enum MediaEnd;
  if (playsAs() == MediaPlaysAs::onItsOwn) return {loop, hold, next, clear};
  return {loop, hold, clear};
}

QString MediaEditorModel::soundHelp() const { return soundOn() ? "The room hears it" : "Silent in the room"; }

bool MediaEditorModel::setPlaysAs(MediaPlaysAs chosen) {
  // show sets a row only together with a media id, and the other two subjects reset the row, so
  // the id can be read once a row is known.
  if (!row() || !offersPlaysAs() || playsAs() == chosen) return false;
  if (!live_.editor.setMediaLayer(*row(), *mediaId(), toWire(chosen))) return false;
  playsAs = chosen;
  // As the playlist has just been written: a background has no next item.
  if (chosen == MediaPlaysAs::behindTheWords && end() == MediaEnd::next) end = MediaEnd::loop;
  return true;
}

// A choice that the page does not list is refused here as well: next is turned down for a
// background even if a caller asks for it.
bool MediaEditorModel::setEnd(MediaEnd chosen) {
  if (!offersClipFields() || std::ranges::count(endChoices(), chosen) == 0) return false;
  return change(end, chosen, "Change When it ends", [=](MediaItemRef& item) { item.set_end(toWire(chosen)); });
}

bool MediaEditorModel::setFit(MediaFit chosen) {
  return offersFit() && change(fit, chosen, "Change Fit", [=](MediaItemRef& item) { item.set_fit(toWire(chosen)); });
}

bool MediaEditorModel::setSound(bool isOn) {
  return offersClipFields() && change(soundOn, isOn, "Change Sound", [=](MediaItemRef& item) { item.set_muted(!isOn); });
}

bool MediaEditorModel::setVolume(float level) {
  // Held to 0 to 1, so 1.4 becomes 1 and -0.2 becomes 0; a value that is not a number fails the
  // comparison and becomes 0 too. Comparing and writing the held value means that dragging on past
  // the top makes no further edits.
  const float held = level > 0 ? std::min(level, 1.0F) : 0;
  return offersClipFields() && change(volume, held, "Change Volume", [=](MediaItemRef& item) { item.set_volume(held); });
}

// The order of the tests decides what each subject gets: space works for sounds and library files
// as well, while the trim keys need a video in a playlist.
bool MediaEditorModel::handle(QlmKeyChord chord, bool isRepeat) {
  if (!playsLocally()) return false;
  if (chord == QlmKeyChord{QlmKey::space}) {
    // A held key still counts as used, but only its first press toggles; otherwise the preview
    // would flip between playing and paused.
    if (!isRepeat) player.togglePlay();
    return true;
  }
  if (!offersClipFields()) return false;
  if (chord == QlmKeyChord{QlmKey::keyI} || chord == QlmKeyChord{QlmKey::keyO}) {
    // The stored playhead can lag behind the picture while playing, so the player's own time is
    // taken for the trim point.
    trim.set(chord.key == QlmKey::keyI ? MediaTrimHandle::start : MediaTrimHandle::end, player.catchUpPlayhead());
    return true;
  }
  const bool isArrow = chord.key == QlmKey::arrowLeft || chord.key == QlmKey::arrowRight;
  const bool bySecond = chord.modifiers == QlmKeyModifiers::shift;
  return isArrow && (bySecond || chord.modifiers == QlmKeyModifiers::none) &&
         trim.nudge(chord.key == QlmKey::arrowRight, bySecond);
}

// Only the last extension goes: "intro.v2.mp4" gives "intro.v2". A name such as ".mp4" has nothing
// before the dot and is shown whole.
QString MediaEditorModel::titleFieldText() const {
  if (!isLibrary() || !title->isEmpty()) return title();
  const QString stem = QFileInfo(fileName()).completeBaseName();
  return stem.isEmpty() ? fileName() : stem;
}

bool MediaEditorModel::commitTitle(const QString& text, std::uint64_t media) {
  const QString trimmed = text.trimmed();
  // The last comparison keeps a derived name from being stored as a title: an unnamed "intro.mp4"
  // shows "intro", and leaving the field unchanged sends nothing.
  if (mediaId() != media || trimmed == title() || trimmed == titleFieldText()) return false;
  pb::SetMediaTitleRequest request;
  request.set_media(media);
  request.set_title(utf8(trimmed));
  if (!core_.ask(request)) return false;
  // What an emptied title turns into is the engine's to say, with the catalogue's change.
  if (!trimmed.isEmpty()) title = trimmed;
  return true;
}

bool MediaEditorModel::toggleDetails() { return mediaId() && isDetailsOpen.set(!isDetailsOpen()); }

std::optional<QString> MediaEditorModel::replaceFileHeld() const { return live_.imports.mediaImportHeld(); }

bool MediaEditorModel::replaceFile(std::uint64_t media) {
  if (!offersReplaceFile() || media == 0 || media == mediaId()) return false;
  // The new file is read once, before the edit is handed over, and past the held entry, which
  // still belongs to the file on show. If the read fails, replacing gets no file to judge the
  // settings by.
  return live_.editor.replaceMedia(*row(), *mediaId(), "Replace file",
                                   [media, file = read(media)](MediaItemRef& item) { item = replacing(item, media, file); });
}

bool MediaEditorModel::addToPlaylistHidden() const {
  // showsLibraryLine comes first because it also ensures the media id that the lookup needs.
  return !showsLibraryLine() || live_.playlist.playlistRow({PlaylistMember::Kind::media, *mediaId()});
}

std::optional<QString> MediaEditorModel::addToPlaylistRefusal() const {
  if (live_.playlist.isOpen()) return std::nullopt;
  return "Choose a playlist first — there is nowhere to add this file to yet.";
}

QString MediaEditorModel::addToPlaylistTitle() const {
  const QString name = live_.playlist.isOpen() ? live_.catalogue.currentPlaylistName() : QString();
  // An open playlist without a name gets the general wording too.
  return name.isEmpty() ? "Add to Playlist" : "Add to " + name;
}

bool MediaEditorModel::addToPlaylist() {
  return live_.playlist.isOpen() && !addToPlaylistHidden() && live_.editor.addMedia(*mediaId());
}

std::optional<MediaPlayCallout> MediaEditorModel::playCallout() const {
  if (!mediaRow()) return std::nullopt;
  auto callout = MediaPlayCallout::of(*mediaRow(), optimizer != nullptr, offersReplaceFile());
  const auto& refusal = convertRefusal_();
  // The refusal is kept with its file's id, so it does not appear under another file, and it gives
  // way once the file can play.
  if (callout && callout->warns() && mediaRow()->cantPlay() && refusal && refusal->first == mediaId()) {
    callout->note = refusal->second;
  }
  return callout;
}

void MediaEditorModel::optimizeShown() {
  if (const auto file = fileThat(&MediaRow::offersOptimize)) optimizer->optimize(file->media, file->name);
}

void MediaEditorModel::keepShownAsIs() {
  if (const auto file = fileThat(&MediaRow::offersOptimize)) optimizer->keepAsIs(file->media);
}

void MediaEditorModel::cancelOptimizeShown() {
  if (const auto file = fileThat(&MediaRow::showsCopyProgress)) optimizer->cancel(*file);
}

void MediaEditorModel::convertShown() {
  const auto file = fileThat(&MediaRow::offersConvert);
  if (!file) return;
  // An attempt that is not refused yields no words, which also wipes an earlier refusal.
  convertRefusal_ =
      optimizer->convert(file->media).transform([&](const QString& words) { return std::pair(file->media, words); });
}

void MediaEditorModel::useShownOriginal() {
  const auto hasCopy = [](const MediaRow& file) { return file.optimizeState == pb::MediaOptimize::STATE_OPTIMIZED; };
  if (const auto file = fileThat(hasCopy)) optimizer->useOriginal(file->media);
}

// Testing the optimiser here is what lets the callers use the pointer without a check of their own
// whenever a file comes back.
std::optional<MediaRow> MediaEditorModel::fileThat(const std::function<bool(const MediaRow&)>& applies) const {
  return optimizer && mediaRow() && applies(*mediaRow()) ? mediaRow() : std::nullopt;
}

MediaEditorModel::File MediaEditorModel::read(std::uint64_t media) const {
  pb::GetMediaRequest request;
  request.set_media(media);
  const auto answer = core_.ask(request);
  return answer && answer->has_media() ? File(answer->media()) : std::nullopt;
}

// A file that was not found is held as well. The reference lasts until another id is asked for or
// the catalogue is forgotten, so showLibrary takes a copy before it may forget.
const MediaEditorModel::File& MediaEditorModel::catalogued(std::uint64_t media) {
  if (!catalogued_ || catalogued_->first != media) catalogued_.emplace(media, read(media));
  return catalogued_->second;
}

// Without a file, a default item stands in, so every field is reset, the length to 0. Only
// mediaRow tells a missing file from one with empty facts. The fallback name keeps a playlist item
// recognisable when its file has no name.
void MediaEditorModel::showFile(const File& file, const QString& fallbackName) {
  const pb::MediaItem& item = file ? *file : pb::MediaItem::default_instance();
  const MediaRow described(item);
  mediaRow = file ? std::optional(described) : std::nullopt;
  kind = item.kind();
  durationNs = item.duration_ns();
  fileName = described.name.isEmpty() ? fallbackName : described.name;
  sizeLine = MediaFileTexts::sizeLine(item);
  fileChips = fileName->isEmpty() ? QStringList() : QStringList(fileName()) + MediaFileTexts::fileDetails(item);
}

void MediaEditorModel::showSettings(const MediaItemRef& item) {
  inPointNs = item.in_point_ns();
  outPointNs = item.out_point_ns();
  end = mediaEnd(item.end());
  fit = mediaFit(item.fit());
  soundOn = !item.muted();
  // A stored volume of 0 is kept as silence; only an item with no volume at all gets full level.
  volume = item.has_volume() ? item.volume() : 1;
}

void MediaEditorModel::showNoSettings() {
  // A default item resets the trim points, sound and volume. The choices are emptied afterwards,
  // because its default wire values could otherwise show up as choices nobody made.
  showSettings({});
  playsAs = std::nullopt;
  end = std::nullopt;
  fit = std::nullopt;
  trim.focusedHandle = std::nullopt;
}

// Answers false without a row, so for a library file the setters publish nothing.
bool MediaEditorModel::editItem(const QString& label, const ItemEdit& edit) {
  return row() && live_.editor.editMedia(*row(), *mediaId(), label, edit);
}

}  // namespace qlm
