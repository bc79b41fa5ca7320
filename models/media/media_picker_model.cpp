/*
 * Lists the media of the allowed kinds, previews the selected file and hands the final choice to
 * the owner's callback. Tab and search changes reload the rows, and a selection must be among
 * those rows. Imports may run on a work queue; when one lands, the list is widened and its first
 * file selected. Using or cancelling sets isFinished, after which selections and new imports are
 * refused and late import answers change only the pending list.
 */
#include "models/media/media_picker_model.h"

#include <QFileInfo>
#include <algorithm>

#include "models/client/core_client.h"
#include "models/media/media_import.h"
#include "platform/strings.h"
#include "platform/work_queue.h"

namespace qlm {
namespace {

struct KindTab {
  MediaPickerTab tab;
  pb::MediaItem::MediaKind kind;
  const char* label;
  QStringList (*extensions)();
};

// The one place that ties a tab to its kind, label and extensions; its order is also the order of
// the tabs.
constexpr auto kindTabs = std::to_array<KindTab>({
    {MediaPickerTab::images, pb::MediaItem::MEDIA_KIND_IMAGE, "Images", MediaImport::imageExtensions},
    {MediaPickerTab::videos, pb::MediaItem::MEDIA_KIND_VIDEO, "Videos", MediaImport::videoExtensions},
    {MediaPickerTab::audio, pb::MediaItem::MEDIA_KIND_AUDIO, "Audio", MediaImport::audioExtensions},
});

// Must not be called with the tab for all, which has no entry; the callers test for it first.
const KindTab& kindTab(MediaPickerTab tab) { return *std::ranges::find(kindTabs, tab, &KindTab::tab); }

}  // namespace

QString label(MediaPickerTab tab) { return tab == MediaPickerTab::all ? "All" : kindTab(tab).label; }

MediaPickerModel::MediaPickerModel(CoreClient& core, Options options)
    : selected(options.committed), core_(core), options_(std::move(options)) {}

std::vector<MediaPickerTab> MediaPickerModel::tabs() const {
  std::vector offered{MediaPickerTab::all};
  for (const auto& entry : kindTabs) {
    if (std::ranges::count(options_.kinds, entry.kind) > 0) offered.push_back(entry.tab);
  }
  return offered;
}

QStringList MediaPickerModel::importExtensions() const {
  QStringList extensions;
  for (const auto kind : options_.kinds) {
    const auto entry = std::ranges::find(kindTabs, kind, &KindTab::kind);
    if (entry != kindTabs.end()) extensions += entry->extensions();
  }
  return extensions;
}

std::optional<QString> MediaPickerModel::importHeld() const {
  // The callback is optional and is asked on each call, so the answer follows the wall.
  return options_.onWall && options_.onWall() ? std::optional(MediaImport::heldWhileLive) : std::nullopt;
}

bool MediaPickerModel::canUse() const {
  return !isFinished() && selected() != options_.committed && pickableRow(selected());
}

bool MediaPickerModel::isPickable(const MediaRow& row) {
  // A file whose hash is still pending can be picked already.
  return row.status == pb::MediaItem::MEDIA_STATUS_OK ||
         row.status == pb::MediaItem::MEDIA_STATUS_HASH_PENDING;
}

void MediaPickerModel::reload() {
  pb::ListMediaRequest request;
  request.set_sort(pb::ListMediaRequest::MEDIA_SORT_RECENTLY_ADDED);
  request.mutable_filter()->set_query(utf8(query()));
  for (const auto kind : kindsOf(tab())) request.mutable_filter()->add_kinds(kind);
  const auto answer = core_.askFor("a media list", request);
  if (!answer) {
    notice = answer.error().message;
    // The old rows stay, so the selection can still be found among them.
    return;
  }
  rows = std::vector<MediaRow>(answer->media().begin(), answer->media().end());
  if (rows->empty()) {
    emptyMessage = query->isEmpty() ? "No media yet" : qformat("Nothing matches “{}”", query());
  } else {
    emptyMessage = std::nullopt;
  }
}

void MediaPickerModel::setTab(MediaPickerTab chosen) {
  // A tab whose kind is not allowed is ignored.
  if (std::ranges::count(tabs(), chosen) > 0 && tab.set(chosen)) reload();
}

void MediaPickerModel::setQuery(const QString& text) {
  if (query.set(text)) reload();
}

bool MediaPickerModel::select(std::uint64_t media) {
  if (isFinished() || !pickableRow(media)) return false;
  // Selecting the same file again succeeds without restarting its preview.
  if (!selected.set(media) || !options_.preview) return true;
  // Going back to the committed file needs no preview, so a running one is ended instead.
  if (media == options_.committed) {
    endPreview();
  } else {
    options_.preview(media);
    isPreviewing_ = true;
  }
  return true;
}

bool MediaPickerModel::use() {
  if (!canUse()) return false;
  // Copied out before the callback runs, because the row pointer lasts only until the rows are
  // replaced.
  const MediaPick pick{selected(), pickableRow(selected())->kind};
  // Set before the callback, so a select, use or cancel made from inside it does nothing.
  isFinished = true;
  const bool wasTaken = options_.onUse(pick);
  endPreview();
  return wasTaken;
}

void MediaPickerModel::cancel() {
  // Only the first call gets through; a cancel after use or another cancel has no effect.
  if (isFinished.set(true)) endPreview();
}

bool MediaPickerModel::importFiles(const QStringList& paths) {
  const auto request = MediaImport::request(paths);
  if (isFinished() || !offersImport() || !request) return false;
  notice = std::nullopt;
  const std::uint64_t firstId = lastPendingId_ + 1;
  pending.update([&](auto& entries) {
    // Taken from the request rather than the paths, so blank ones get no pending entry.
    for (const auto& path : request->source_paths()) entries.push_back({++lastPendingId_, qs(path)});
  });

  // Captures the client but not the model, as the queue may run it away from the model's thread.
  const auto send = [&core = core_, request] { return core.askFor("an import", *request); };
  const auto land = [this, request, firstId, lastId = lastPendingId_](const auto& answer) {
    pending.update([&](auto& entries) {
      // Removes this import's own range only: if it holds ids 4 to 6, an entry 7 from a later
      // import stays.
      std::erase_if(entries, [&](const auto& entry) { return entry.id >= firstId && entry.id <= lastId; });
    });
    if (!isFinished()) landed(*request, answer);
  };
  if (options_.workQueue) {
    options_.workQueue->run(this, send, land);
  } else {
    // Without a queue the import is sent and landed before this method returns.
    land(send());
  }
  return true;
}

bool MediaPickerModel::importDropped(const QStringList& paths) {
  QStringList accepted = paths;
  accepted.removeIf([extensions = importExtensions()](const QString& path) {
    // Compared in lower case, so "Clip.MOV" passes as mov. If no path passes, importFiles gets an
    // empty list and answers false.
    return !extensions.contains(QFileInfo(path).suffix().toLower());
  });
  return importFiles(accepted);
}

MediaPickerModel::Kinds MediaPickerModel::kindsOf(MediaPickerTab chosen) const {
  return chosen == MediaPickerTab::all ? options_.kinds : Kinds{kindTab(chosen).kind};
}

const MediaRow* MediaPickerModel::pickableRow(std::uint64_t media) const {
  const auto found = std::ranges::find(rows(), media, &MediaRow::media);
  return found != rows->end() && isPickable(*found) ? &*found : nullptr;
}

void MediaPickerModel::landed(const pb::ImportMediaRequest& sent,
                              const Result<pb::ImportMediaResponse>& answer) {
  if (!answer) {
    notice = answer.error().message;
    return;
  }
  const MediaImportResult imported = MediaImport::read(sent, *answer);
  // A partial failure is shown even though the files that did arrive are listed and selected
  // below.
  notice = imported.failure;
  if (imported.media.empty()) return;
  // Search and tab are cleared before the reload, since either could hide the new file and select
  // would then refuse it.
  query = {};
  tab = MediaPickerTab::all;
  reload();
  select(imported.media.front());
}

void MediaPickerModel::endPreview() {
  // The flag is set only where a preview callback exists, so the call needs no check of its own,
  // and each preview is ended once.
  if (std::exchange(isPreviewing_, false)) options_.preview(std::nullopt);
}

}  // namespace qlm
