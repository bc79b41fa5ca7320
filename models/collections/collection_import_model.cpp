/*
 * Turns the core's description of a collection file into rows, warnings and sentences, then runs
 * the import and follows its job. The path runs one way: preview fills the state and remembers the
 * file, importPreviewed sends that same file and keeps the job number, and handle moves the state
 * on from the job's events until completion. The const methods derive their words from the rows at
 * each call, so they hold nothing that could go stale. Requests go through send, which puts a
 * refusal into error.
 */
#include "models/collections/collection_import_model.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/strings.h"

namespace qlm {
namespace {

QString lastComponent(const QString& path) {
  const auto slash = path.lastIndexOf('/');
  return slash < 0 ? path : path.mid(slash + 1);
}

}  // namespace

CollectionImportModel::CollectionImportModel(CoreClient& core) : core_(core) {}

void CollectionImportModel::start() {
  // A second start keeps the existing subscription, so an event isn't handled twice.
  if (subscription_.isConnected()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
}

void CollectionImportModel::stop() { subscription_.disconnect(); }

std::optional<pb::Response> CollectionImportModel::send(pb::Request request) {
  auto response = core_.callFoldingRefusal(std::move(request));
  if (!response) {
    error = CollectionText::refusalSentence(response.error());
    return std::nullopt;
  }
  return std::move(*response);
}

bool CollectionImportModel::preview(const std::optional<QString>& path) {
  if (!path || path->trimmed().isEmpty()) return false;
  // The old preview is dropped before the request goes out, so a refused file leaves no path and
  // no rows for importPreviewed to act on. A blank path has already returned above and leaves the
  // old preview standing.
  rows = std::vector<CollectionPreviewRow>{};
  warnings = std::vector<QString>{};
  path_ = std::nullopt;
  error = std::nullopt;

  pb::PreviewImportRequest request;
  request.set_source_path(path->toStdString());
  const auto answer = send(pb::envelope(request));
  if (!answer || !answer->has_preview_import()) {
    title = QString();
    summary = QString();
    attention = std::vector<CollectionAttention>{};
    return false;
  }
  const auto& preview = answer->preview_import();
  path_ = *path;
  title = preview.name().empty() ? QFileInfo(*path).completeBaseName() : qs(preview.name());

  std::vector<CollectionPreviewRow> listed;
  int same = 0;
  int copies = 0;
  rootPlaylistName_.clear();
  bool foundRootPlaylist = false;
  for (const auto& entry : preview.entries()) {
    // An entry whose reference has no kind set is still listed, as a theme, so the rows match the
    // entries one for one.
    const auto kind = CollectionText::kindOf(entry.document()).value_or(CollectionItemKind::theme);
    listed.push_back({.kind = kind,
                      .name = qs(entry.name()),
                      .picked = entry.root(),
                      .outcome = CollectionText::outcomeWord(entry.outcome())});
    // Each comparison adds 1 or 0, so these two lines count the entries with that outcome.
    same += entry.outcome() == pb::PreviewImportResponse::OUTCOME_SAME;
    copies += entry.outcome() == pb::PreviewImportResponse::OUTCOME_COPY;
    // Only the first picked playlist gives its name. The flag is needed because that name may
    // itself be empty. When the job completes, handle pairs the name with the first playlist among
    // the roots.
    if (!foundRootPlaylist && entry.root() && entry.document().has_playlist()) {
      foundRootPlaylist = true;
      rootPlaylistName_ = qs(entry.name());
    }
  }
  rows = std::move(listed);

  std::vector<QString> said;
  std::vector<CollectionAttention> needs;
  for (const auto& missing : preview.missing_media()) {
    // Media without a title goes by the file name in its hint: "/media/dawn.png" gives "dawn.png".
    const QString name =
        missing.title().empty() ? lastComponent(qs(missing.path_hint())) : qs(missing.title());
    said.push_back(name + " isn't in the file or this library. Relink it after the import.");
    needs.push_back({.name = name, .fix = "Relink it after the import"});
  }
  for (const auto& code : preview.missing_translations()) {
    const QString upper = qs(code).toUpper();
    said.push_back(upper + " isn't installed here, so its scripture won't show until it is.");
    needs.push_back({.name = upper, .fix = "Get it in Scripture settings to show its verses"});
  }
  warnings = std::move(said);
  attention = std::move(needs);
  alreadyShown = false;
  openPlaylist = std::nullopt;

  // The sentence grows by clauses and gets its full stop last. Five entries with 4500000 bytes of
  // media, two the same and one a copy, give "5 items, 4.5 MB of media. 2 already here. 1 differs
  // and will arrive as a copy."
  QString words = CollectionText::items(static_cast<std::uint64_t>(preview.entries_size()));
  if (preview.media_included() != 0) words += ", " + CollectionText::size(preview.media_bytes()) + " of media";
  if (same > 0) words += QString(". %1 already here").arg(same);
  if (copies > 0) {
    words += QString(". %1 differ%2 and will arrive as %3")
                 .arg(copies)
                 .arg(copies == 1 ? "s" : "")
                 .arg(copies == 1 ? "a copy" : "copies");
  }
  summary = words + ".";
  return true;
}

bool CollectionImportModel::importPreviewed() {
  // The same conditions as canImport, checked again because the state may have changed since the
  // button was drawn.
  if (!path_() || rows().empty() || isLive() || isBusy()) return false;
  pb::ImportDocumentRequest request;
  request.set_source_path(path_()->toStdString());
  const auto answer = send(pb::envelope(request));
  if (!answer || !answer->has_import_document()) return false;
  // handle matches events against this number, and the roots wait here until completion passes
  // them to onImported.
  job_ = answer->import_document().job();
  roots_.assign(answer->import_document().documents().begin(), answer->import_document().documents().end());
  isBusy = true;
  progress = 0.0;
  summary = QString("Importing…");
  return true;
}

bool CollectionImportModel::cancel() {
  if (!canCancel()) return false;
  pb::CancelJobRequest request;
  request.set_job(job_);
  // True means only that the core took the request. The model stays busy until the job's
  // completion event arrives.
  return send(pb::envelope(request)).has_value();
}

void CollectionImportModel::toggleAlreadyHere() { alreadyShown = !alreadyShown(); }

void CollectionImportModel::handle(const pb::Event& event) {
  // Zero stands for no job, so events that come before an import or after its end are ignored.
  if (job_ == 0) return;
  if (event.has_job_progress() && event.job_progress().job() == job_) {
    const auto& report = event.job_progress();
    progress = CollectionText::jobFraction(report);
  } else if (event.has_import_report() && event.import_report().job() == job_) {
    // The report is accepted only while the job is still open, so it has to come before the
    // completion event. Its lines replace the preview's warnings, while the attention list stays.
    const auto& report = event.import_report();
    std::vector<QString> lines;
    for (const auto& item : report.unmapped())
      lines.push_back(qs(item.source_name()) + ": " + qs(item.reason()));
    warnings = std::move(lines);
    summary = report.imported() > 0 ? "Imported " + CollectionText::items(report.imported()) + "."
                                    : QString("Everything in this collection was already here.");
  } else if (event.has_job_completed() && event.job_completed().job() == job_) {
    const auto& ended = event.job_completed();
    // The job is closed before any callback runs, so onImported and onFailed find the model no
    // longer busy.
    job_ = 0;
    isBusy = false;
    progress = std::nullopt;
    if (ended.status() == pb::JobCompleted::STATUS_COMPLETED) {
      // Without a path canImport is false, though the rows stay on show. A cancelled or failed job
      // keeps the path, so the same file can be tried again without another preview.
      path_ = std::nullopt;
      for (const auto& root : roots_) {
        if (!root.has_playlist()) continue;
        openPlaylist = ImportedPlaylist{root.playlist(), rootPlaylistName_.isEmpty() ? QString("the playlist") : rootPlaylistName_};
        break;
      }
      if (onImported) onImported(roots_);
    } else if (ended.status() == pb::JobCompleted::STATUS_CANCELLED) {
      summary = QString("Import cancelled. What arrived before it stopped is in the library.");
    } else {
      const QString sentence = "Couldn't import the collection: " + qs(ended.error());
      error = sentence;
      summary = QString();
      if (onFailed) onFailed(sentence);
    }
  }
}

bool CollectionImportModel::hasPreview() const { return path_().has_value() && !rows().empty(); }

bool CollectionImportModel::canImport() const { return hasPreview() && !isLive() && !isBusy(); }

std::optional<QString> CollectionImportModel::hint() const {
  if (isLive()) return CollectionText::liveReason;
  return std::nullopt;
}

bool CollectionImportModel::canCancel() const { return isBusy() && job_ != 0; }

// Picked rows come first, then what they need, each part in the file's order. Needed A, picked B,
// needed C come out as B, A, C.
std::vector<CollectionPreviewRow> CollectionImportModel::changes() const {
  std::vector<CollectionPreviewRow> picked;
  std::vector<CollectionPreviewRow> others;
  for (const auto& row : rows()) {
    if (row.isSame()) continue;
    (row.picked ? picked : others).push_back(row);
  }
  picked.insert(picked.end(), others.begin(), others.end());
  return picked;
}

std::vector<CollectionPreviewRow> CollectionImportModel::alreadyHere() const {
  std::vector<CollectionPreviewRow> same;
  for (const auto& row : rows())
    if (row.isSame()) same.push_back(row);
  return same;
}

QString CollectionImportModel::alreadyHereLine() const {
  const auto count = alreadyHere().size();
  return count == 0 ? QString() : QString("%1 already here").arg(count);
}

QString CollectionImportModel::alreadyToggleTitle() const { return alreadyShown() ? QString("Hide") : QString("Show"); }

// Any row that is neither a copy nor already here counts as new. Three new rows and one copy read
// "3 new and 1 copy"; a part that is zero is left out.
QString CollectionImportModel::headline() const {
  int fresh = 0;
  int copies = 0;
  for (const auto& row : rows()) {
    if (row.isCopy())
      ++copies;
    else if (!row.isSame())
      ++fresh;
  }
  const QString copyWords = copies == 1 ? QString("1 copy") : QString("%1 copies").arg(copies);
  if (fresh == 0 && copies == 0) return rows().empty() ? QString() : QString("Everything in it is already here");
  if (fresh == 0) return copyWords;
  if (copies == 0) return QString("%1 new").arg(fresh);
  return QString("%1 new and ").arg(fresh) + copyWords;
}

// Counts only what would change: five rows with two already here give "Import 3 items".
QString CollectionImportModel::importTitle() const {
  const auto count = changes().size();
  return count == 0 ? QString("Import") : "Import " + CollectionText::items(count);
}

QString CollectionImportModel::chipText() const { return isBusy() ? "Importing " + title() + "…" : QString(); }

}  // namespace qlm
