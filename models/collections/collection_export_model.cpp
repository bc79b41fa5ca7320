/*
 * Drives the export of chosen library items into one file. load() fills the rows, a begin method
 * or the picker sets their ticks, refresh() asks the engine what else would come along, and
 * exportTo() starts a job whose progress and end arrive through handle(). The ticked rows are the
 * one record of the choice: requests, counts and the save title are derived from them. start() has
 * to run before an export, since the job's events are what clear isBusy.
 */
#include "models/collections/collection_export_model.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>

#include "models/editor/document_ref.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

QString trimmed(const QString& text) { return text.trimmed(); }

bool onlyWhitespace(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

QString CollectionExportModel::showInFinderTitle() { return worded("Show in Finder"); }

CollectionExportModel::CollectionExportModel(CoreClient& core) : core_(core) {}

void CollectionExportModel::start() {
  // A repeated start() keeps the one subscription; a second would deliver each event twice.
  if (subscription_.isConnected()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
}

void CollectionExportModel::stop() { subscription_.disconnect(); }

// A refusal leaves its sentence in error and returns nothing. Success does not clear an older
// sentence, and callers still have to check that the answer is of the kind they asked for.
std::optional<pb::Response> CollectionExportModel::send(pb::Request request) {
  auto response = core_.callFoldingRefusal(std::move(request));
  if (!response) {
    error = CollectionText::refusalSentence(response.error());
    return std::nullopt;
  }
  return std::move(*response);
}

// Rebuilds the rows from six separate listings while keeping the ticks, matched by row id. A
// listing that fails leaves out only its own kind; the others still load.
void CollectionExportModel::load() {
  std::set<QString> picked;
  for (const auto& row : rows()) if (row.isChecked) picked.insert(row.id());

  std::vector<CollectionPickRow> loaded;
  const auto add = [&](CollectionItemKind kind, std::uint64_t id, const std::string& name) {
    loaded.emplace_back(kind, id, qs(name));
  };
  pb::ListThemesRequest themes;
  if (const auto answer = send(pb::envelope(themes)); answer && answer->has_list_themes()) {
    // Built-in themes get no row, so no later step can tick or export one.
    for (const auto& theme : answer->list_themes().themes())
      if (!theme.built_in()) add(CollectionItemKind::theme, theme.theme(), theme.name());
  }
  if (const auto answer = send(pb::envelope(pb::ListShowsRequest{})); answer && answer->has_list_shows()) {
    for (const auto& show : answer->list_shows().shows()) add(CollectionItemKind::show, show.show(), show.title());
  }
  if (const auto answer = send(pb::envelope(pb::ListPlaylistsRequest{})); answer && answer->has_list_playlists()) {
    for (const auto& playlist : answer->list_playlists().playlists())
      add(CollectionItemKind::playlist, playlist.playlist(), playlist.name());
  }
  if (const auto answer = send(pb::envelope(pb::ListTransitionsRequest{})); answer && answer->has_list_transitions()) {
    for (const auto& transition : answer->list_transitions().transitions())
      add(CollectionItemKind::transition, transition.id(), transition.name());
  }
  // Songs and passages too, so that an editor page's document finds its row.
  if (const auto answer = send(pb::envelope(pb::ListSongsRequest{})); answer && answer->has_list_songs()) {
    for (const auto& song : answer->list_songs().songs()) add(CollectionItemKind::song, song.song(), song.title());
  }
  if (const auto answer = send(pb::envelope(pb::ListPassagesRequest{})); answer && answer->has_list_passages()) {
    for (const auto& passage : answer->list_passages().passages())
      add(CollectionItemKind::passage, passage.passage(), passage.title());
  }

  // Kinds follow their enum order, then names without regard to case. The stable sort keeps the
  // engine's order for names that compare equal, such as "Grace" and "grace".
  std::stable_sort(loaded.begin(), loaded.end(), [](const CollectionPickRow& a, const CollectionPickRow& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.name.toLower() < b.name.toLower();
  });
  // Ticks go onto the local list first, so that rows changes once, already complete.
  for (auto& row : loaded) row.isChecked = picked.contains(row.id());
  rows = std::move(loaded);
}

std::vector<pb::DocumentRef> CollectionExportModel::pickedReferences() const {
  std::vector<pb::DocumentRef> references;
  for (const auto& row : rows())
    if (row.isChecked) references.push_back(CollectionText::reference(row.kind, row.documentId));
  return references;
}

// With nothing ticked no request is sent. A failed request also drops the old preview, so that the
// lines derived from it cannot describe an earlier choice.
void CollectionExportModel::refresh() {
  const auto references = pickedReferences();
  if (references.empty()) {
    preview_ = std::nullopt;
    return;
  }
  pb::PreviewExportRequest request;
  for (const auto& reference : references) *request.add_documents() = reference;
  // The request's flag is the reverse of the model's: including media means not leaving it out.
  request.set_leave_out_media(!includeMedia());
  const auto answer = send(pb::envelope(request));
  if (answer && answer->has_preview_export())
    preview_ = answer->preview_export();
  else
    preview_ = std::nullopt;
}

// The index counts through all rows, not through the filtered groups(). One out of range is
// ignored, and the preview stays as it was until refresh() runs.
void CollectionExportModel::setChecked(bool checked, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= rows().size()) return;
  rows.update([&](auto& all) { all[static_cast<std::size_t>(index)].isChecked = checked; });
}

void CollectionExportModel::setIncludeMedia(bool include) {
  if (!includeMedia.set(include)) return;
  // Media changes what the preview reports, so it is read again while the confirmation is up. At
  // other times begin() will ask afresh.
  if (isConfirming()) refresh();
}

// Adds a tick and leaves the others alone; without a matching row nothing changes.
void CollectionExportModel::pick(CollectionItemKind kind, std::uint64_t id) {
  rows.update([&](auto& all) {
    for (auto& row : all)
      if (row.kind == kind && row.documentId == id) row.isChecked = true;
  });
}

// load() carries the old ticks over, but each row is then set anew, so ticks outside the given
// kind and ids are cleared.
void CollectionExportModel::pickOnly(CollectionItemKind kind, const std::vector<std::uint64_t>& ids) {
  load();
  rows.update([&](auto& all) {
    for (auto& row : all) row.isChecked = row.kind == kind && std::ranges::find(ids, row.documentId) != ids.end();
  });
}

// Starts a confirmation for the given documents. Rows are loaded first because ticks can only go
// on existing rows; a document without one is dropped silently, and the call fails only when none
// is left. By then the rows have already been reloaded and their ticks replaced, while the title
// and the confirming state are untouched.
bool CollectionExportModel::begin(const std::vector<pb::DocumentRef>& documents, const QString& title) {
  if (isLive() || isBusy()) return false;
  load();
  std::set<QString> wanted;
  for (const auto& reference : documents) {
    const auto kind = CollectionText::kindOf(reference);
    // This has to match the form of row.id(): kind number 2 and document 7 give "2-7". The kind is
    // part of the key so that equal document numbers of two kinds stay apart.
    wanted.insert(kind ? QString("%1-%2").arg(static_cast<int>(*kind)).arg(documentId(reference))
                       : QString("0-0"));
  }
  rows.update([&](auto& all) {
    for (auto& row : all) row.isChecked = wanted.contains(row.id());
  });
  if (pickedCount() == 0) return false;
  fileName_ = trimmed(title);
  confirmTitle = fileName_.isEmpty() ? QString("Export") : "Export " + fileName_;
  neededShown = false;
  isConfirming = true;
  // Runs after the ticks are set, since the preview is asked for the ticked rows.
  refresh();
  return true;
}

// One theme lends its name to the title, or "Theme" when there is no lookup or it finds nothing;
// three give "3 themes". An empty list ticks no row, so begin() returns false.
bool CollectionExportModel::beginThemes(const std::vector<std::uint64_t>& ids,
                                        const std::function<std::optional<QString>(std::uint64_t)>& name) {
  QString title;
  if (ids.size() == 1) {
    title = (name ? name(ids.front()) : std::nullopt).value_or("Theme");
  } else {
    title = QString("%1 themes").arg(ids.size());
  }
  std::vector<pb::DocumentRef> references;
  for (const auto id : ids) references.push_back(CollectionText::reference(CollectionItemKind::theme, id));
  return begin(references, title);
}

// load() keeps earlier ticks, so they are cleared after it, not before. The media choice and a
// running export are left alone; with the file name gone, chipText() shows the status line for
// that export.
void CollectionExportModel::beginPicker() {
  load();
  rows.update([](auto& all) {
    for (auto& row : all) row.isChecked = false;
  });
  isConfirming = false;
  fileName_.clear();
  confirmTitle = QString();
  preview_ = std::nullopt;
  filter = QString();
}

// Goes back to the list with the ticks, title and preview kept, unlike beginPicker().
void CollectionExportModel::addMore() {
  isConfirming = false;
  filter = QString();
}

void CollectionExportModel::toggleNeeded() { neededShown = !neededShown(); }

// Returns true once the engine has accepted the job, not when the file is written; that news comes
// through handle(). A missing or blank path is turned down before anything is sent.
bool CollectionExportModel::exportTo(const std::optional<QString>& path, const QString& name) {
  if (!path || onlyWhitespace(*path) || !canExport()) return false;
  pb::ExportDocumentRequest request;
  request.set_destination_path(path->toStdString());
  for (const auto& reference : pickedReferences()) *request.add_documents() = reference;
  request.set_leave_out_media(!includeMedia());
  request.set_name(name.toStdString());
  // A sentence from an earlier export would only mislead now.
  error = std::nullopt;
  const auto answer = send(pb::envelope(request));
  if (!answer || !answer->has_export_document()) return false;
  const auto& started = answer->export_document();
  // handle() compares events with this number, and zero stands for no job.
  job_ = started.job();
  // The path that the engine reports, not the one asked for, is what the final status and
  // onExported use.
  pendingPath_ = qs(started.written_path());
  // A blank name keeps the title that begin() set.
  if (!trimmed(name).isEmpty()) fileName_ = trimmed(name);
  isConfirming = false;
  isBusy = true;
  progress = 0.0;
  status = "Saving " + CollectionText::exportSummary(started) + "…";
  return true;
}

// Only asks the engine to stop. True means that the request was accepted; the model stays busy
// until the job's completion event arrives.
bool CollectionExportModel::cancel() {
  if (!canCancel()) return false;
  pb::CancelJobRequest request;
  request.set_job(job_);
  return send(pb::envelope(request)).has_value();
}

void CollectionExportModel::handle(const pb::Event& event) {
  // Besides saving work, this keeps an event whose job number is unset, and so zero, from matching
  // an idle model.
  if (job_ == 0) return;
  if (event.has_job_progress() && event.job_progress().job() == job_) {
    const auto& report = event.job_progress();
    progress = CollectionText::jobFraction(report);
  } else if (event.has_job_completed() && event.job_completed().job() == job_) {
    const auto& ended = event.job_completed();
    // The job is cleared before the callbacks run, so that a handler which starts another export
    // finds the model free, and nothing here overwrites the new job's state afterwards.
    job_ = 0;
    isBusy = false;
    progress = std::nullopt;
    if (ended.status() == pb::JobCompleted::STATUS_COMPLETED) {
      status = "Saved " + QFileInfo(pendingPath_).fileName() + ".";
      error = std::nullopt;
      if (onExported) onExported(pendingPath_);
    } else if (ended.status() == pb::JobCompleted::STATUS_CANCELLED) {
      // Cancelling is not a failure: error stays as it is and neither callback runs.
      status = QString("Export cancelled.");
    } else {
      status = QString();
      const QString sentence = "Couldn't save the collection: " + qs(ended.error());
      error = sentence;
      if (onFailed) onFailed(sentence);
    }
  }
}

int CollectionExportModel::pickedCount() const {
  return static_cast<int>(std::ranges::count_if(rows(), &CollectionPickRow::isChecked));
}

bool CollectionExportModel::canExport() const { return !isLive() && !isBusy() && pickedCount() > 0; }

// Being live outranks the rest, even when items are ticked. While an export runs, an empty choice
// gives no hint.
std::optional<QString> CollectionExportModel::hint() const {
  if (isLive()) return CollectionText::liveReason;
  if (pickedCount() > 0 || isBusy()) return std::nullopt;
  return QString("Pick at least one item.");
}

std::optional<QString> CollectionExportModel::beginRefusal() const {
  if (isLive()) return CollectionText::liveAction;
  if (isBusy()) return busyAction;
  return std::nullopt;
}

bool CollectionExportModel::canCancel() const { return isBusy() && job_ != 0; }

// Builds the filtered view, with a blank filter letting every row through. The map puts groups in
// kind order, rows keep the order from load(), and a kind without a match gets no group. The rows
// here are copies, so a tick has to be set through the model.
std::vector<CollectionPickGroup> CollectionExportModel::groups() const {
  const QString wanted = filter().trimmed();
  std::map<CollectionItemKind, CollectionPickGroup> byKind;
  for (const auto& row : rows()) {
    if (!wanted.isEmpty() && !row.name.contains(wanted, Qt::CaseInsensitive)) continue;
    auto& group = byKind[row.kind];
    group.kind = row.kind;
    group.heading = CollectionText::plural(row.kind);
    group.rows.push_back(row);
  }
  std::vector<CollectionPickGroup> groups;
  for (auto& [kind, group] : byKind) groups.push_back(std::move(group));
  return groups;
}

QString CollectionExportModel::neededLine() const {
  // No preview gives an empty line, which differs from a preview that needs nothing.
  if (!preview_()) return {};
  const int needed = preview_()->needed_size();
  if (needed == 0) return "Nothing else comes with it";
  if (needed == 1) return "With the 1 thing it needs";
  return QString("With the %1 things it needs").arg(needed);
}

std::vector<QString> CollectionExportModel::neededNames() const {
  std::vector<QString> names;
  if (!preview_()) return names;
  for (const auto& item : preview_()->needed()) {
    // An item whose kind is not recognised is still listed, under the word for a theme.
    const auto kind = CollectionText::kindOf(item.document()).value_or(CollectionItemKind::theme);
    names.push_back(qs(item.name()) + " · " + CollectionText::kindWord(kind));
  }
  return names;
}

QString CollectionExportModel::sizeLine() const {
  if (!preview_() || preview_()->media_included() == 0) return {};
  return CollectionText::size(preview_()->media_bytes());
}

QString CollectionExportModel::neededToggleTitle() const { return neededShown() ? hideTitle : showTitle; }

QString CollectionExportModel::saveItemsTitle() const {
  const int picked = pickedCount();
  return picked == 0 ? QString("Save") : "Save " + CollectionText::items(static_cast<std::uint64_t>(picked)) + "…";
}

// During an export titled "Easter" this reads "Saving Easter…"; without a title it repeats the
// status.
QString CollectionExportModel::chipText() const {
  if (!isBusy()) return {};
  return fileName_.isEmpty() ? status() : "Saving " + fileName_ + "…";
}

// Makes the title usable as a file name by putting a dash for each forbidden or control character
// and then trimming: "..A/B." becomes "A-B".
QString CollectionExportModel::suggestedFileName() const {
  static const QString forbidden = "<>:\"/\\|?*";
  QString out;
  // Whole characters, so a pair of surrogates stays one.
  for (qsizetype i = 0; i < fileName_.size();) {
    // A high surrogate at the very end has no partner and counts as one unit, so mid() never asks
    // for more than is left.
    const qsizetype length = fileName_[i].isHighSurrogate() && i + 1 < fileName_.size() ? 2 : 1;
    const QString character = fileName_.mid(i, length);
    const char32_t scalar = character.toUcs4().value(0);
    const bool control = scalar < 0x20 || (scalar >= 0x7F && scalar < 0xA0);
    out += (forbidden.contains(character) || control) ? QString("-") : character;
    i += length;
  }
  // Spaces and dots go from both ends only, so those inside a name stay. A leading dot would hide
  // the file on macOS. A title of dots alone ends up empty and becomes "Collection".
  qsizetype from = 0;
  qsizetype to = out.size();
  while (from < to && (out[from] == ' ' || out[from] == '.')) ++from;
  while (to > from && (out[to - 1] == ' ' || out[to - 1] == '.')) --to;
  out = out.mid(from, to - from);
  return out.isEmpty() ? QString("Collection") : out;
}

}  // namespace qlm
