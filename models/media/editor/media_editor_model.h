// The model of the media page. It shows either a media item of the open playlist, whose settings are
// changed through that playlist's undoable edits, or a file of the library. A title belongs to the file
// and is on no undo stack. The editor surface owns it and says what it shows. Main thread only.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "models/media/editor/media_choices.h"
#include "models/media/editor/media_editor_player.h"
#include "models/media/editor/media_trim.h"
#include "models/media/media_row.h"
#include "platform/key_chord.h"
#include "platform/published.h"

namespace qlm {

class CoreClient;
class LiveModel;
class MediaOptimizer;
struct MediaPlayCallout;
struct ServiceListItemNode;

class MediaEditorModel final : public QObject {
 public:
  MediaEditorModel(CoreClient& core, LiveModel& live) : core_(core), live_(live) {}

  // Without one, nothing is offered for a video that plays badly. It must outlive the model's use.
  MediaOptimizer* optimizer = nullptr;

  // What is shown: a row of the playlist, a file of the library, or (without a media id) nothing.
  Published<std::optional<int>> row;
  Published<bool> isLibrary;
  Published<std::optional<std::uint64_t>> mediaId;
  Published<QString> title;

  // The file, as the catalogue knows it.
  Published<std::optional<MediaRow>> mediaRow;
  Published<pb::MediaItem::MediaKind> kind;
  Published<std::uint64_t> durationNs;
  Published<QString> fileName;
  Published<QString> sizeLine;
  // The name, then the resolution and the size.
  Published<QStringList> fileChips;

  // How the playlist item plays. An out point of 0 is the end of the file.
  Published<std::optional<MediaPlaysAs>> playsAs;
  Published<std::optional<MediaEnd>> end;
  Published<std::optional<MediaFit>> fit;
  Published<bool> soundOn{true};
  Published<float> volume{1};
  Published<std::uint64_t> inPointNs;
  Published<std::uint64_t> outPointNs;

  Published<bool> isDetailsOpen;
  Published<bool> wantsTitleFocus;

  MediaEditorPlayer player{*this};
  MediaTrim trim{*this};

  // Showing the same subject again refreshes it and leaves the preview alone. A node that is not a
  // media item clears the model; a file that the catalogue lacks changes nothing and answers false.
  void show(const ServiceListItemNode& node, int atRow);
  bool showLibrary(std::uint64_t media);
  void clear();
  // Call when the catalogue has changed, then show the subject again.
  void forgetCatalogue() { catalogued_.reset(); }

  [[nodiscard]] bool isPicture() const { return kind() == pb::MediaItem::MEDIA_KIND_IMAGE; }
  [[nodiscard]] bool isClip() const { return kind() == pb::MediaItem::MEDIA_KIND_VIDEO; }
  [[nodiscard]] bool isAudio() const { return kind() == pb::MediaItem::MEDIA_KIND_AUDIO; }
  [[nodiscard]] bool playsLocally() const { return isClip() || isAudio(); }
  [[nodiscard]] bool offersPlaysAs() const { return !isLibrary() && !isAudio(); }
  [[nodiscard]] bool offersFit() const { return !isLibrary() && (isPicture() || isClip()); }
  [[nodiscard]] bool offersClipFields() const { return !isLibrary() && isClip(); }
  [[nodiscard]] bool offersTrim() const { return offersClipFields() && durationNs() != 0; }
  [[nodiscard]] bool showsLibraryLine() const { return isLibrary() && mediaId(); }
  [[nodiscard]] std::uint64_t outNs() const { return outPointNs() != 0 ? outPointNs() : durationNs(); }
  [[nodiscard]] std::vector<MediaEnd> endChoices() const;
  [[nodiscard]] QString soundHelp() const;

  // Each answers whether the playlist item was changed.
  bool setPlaysAs(MediaPlaysAs chosen);
  bool setEnd(MediaEnd chosen);
  bool setFit(MediaFit chosen);
  bool setSound(bool isOn);
  bool setVolume(float level);

  // Space plays and pauses, I and O trim at the playhead, and the arrows nudge the focused trim handle.
  // Answers whether the key was used.
  bool handle(QlmKeyChord chord, bool isRepeat);

  // The title, or for a library file that was never named, its name without the extension.
  [[nodiscard]] QString titleFieldText() const;
  // Dropped when that file is no longer the one shown.
  bool commitTitle(const QString& text, std::uint64_t media);
  void requestTitleFocus() { wantsTitleFocus = true; }
  // Answers a request once.
  bool takeTitleFocus() { return wantsTitleFocus.set(false); }
  bool toggleDetails();

  [[nodiscard]] bool offersReplaceFile() const { return row() && mediaId(); }
  // Why no file can be imported for it now.
  [[nodiscard]] std::optional<QString> replaceFileHeld() const;
  bool replaceFile(std::uint64_t media);

  // The target is the open playlist.
  [[nodiscard]] bool addToPlaylistHidden() const;
  [[nodiscard]] std::optional<QString> addToPlaylistRefusal() const;
  [[nodiscard]] QString addToPlaylistTitle() const;
  bool addToPlaylist();

  // What is said and offered for a video that plays badly here (see media_preview.h).
  [[nodiscard]] std::optional<MediaPlayCallout> playCallout() const;
  void optimizeShown();
  void keepShownAsIs();
  void cancelOptimizeShown();
  void convertShown();
  void useShownOriginal();

 private:
  friend MediaTrim;
  using File = std::optional<pb::MediaItem>;
  using ItemEdit = std::function<void(MediaItemRef&)>;

  [[nodiscard]] File read(std::uint64_t media) const;
  [[nodiscard]] const File& catalogued(std::uint64_t media);
  void showFile(const File& file, const QString& fallbackName);
  void showSettings(const MediaItemRef& item);
  void showNoSettings();
  // The shown file, if there is an optimiser to act on it and the action applies.
  [[nodiscard]] std::optional<MediaRow> fileThat(const std::function<bool(const MediaRow&)>& applies) const;
  bool editItem(const QString& label, const ItemEdit& edit);

  // A setting shows its new value as soon as the playlist has taken the edit.
  template <class T>
  bool change(Published<T>& setting, std::type_identity_t<T> value, const QString& label, const ItemEdit& edit) {
    if (setting() == value || !editItem(label, edit)) return false;
    setting = value;
    return true;
  }

  CoreClient& core_;
  LiveModel& live_;
  // The last read, since the same file is shown again after every edit of the playlist.
  std::optional<std::pair<std::uint64_t, File>> catalogued_;
  // The file whose conversion was last refused, and why.
  Published<std::optional<std::pair<std::uint64_t, QString>>> convertRefusal_;
};

}  // namespace qlm
