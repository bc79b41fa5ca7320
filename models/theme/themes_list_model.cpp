/*
 * Keeps the engine's list of themes and hangs the selection, the armed delete and the gathered
 * themes on it by id. Commands go straight to the engine, and the list changes only when a fresh
 * answer passes through take, which also drops ids that are no longer listed. That answer comes
 * from reload, at once, or from reloadSoon, which engine events call and which may use a queue.
 * Making and duplicating leave an id waiting until an answer lists it, and then select it, which
 * opens it through openTheme.
 */
#include "models/theme/themes_list_model.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/client/lost_events.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Playlists, songs and shows count as well as themes, because the list also carries the users of
// its themes, on which subtitles and the delete check depend.
bool reloadsOn(const pb::Event& event) {
  if (event.has_output_topology_changed()) return true;
  if (!event.has_library_changed()) return false;
  using L = pb::LibraryChanged;
  const auto kind = event.library_changed().kind();
  return kind == L::KIND_THEME || kind == L::KIND_PLAYLIST || kind == L::KIND_SONG || kind == L::KIND_SHOW;
}

bool isShownKind(pb::ThemeKind kind) { return contains(ThemesListModel::kinds, kind); }

bool sameThemes(const std::vector<ThemeSummary>& held, const google::protobuf::RepeatedPtrField<ThemeSummary>& read) {
  // Compares in order and by length, so the same themes in another order count as a change.
  return std::ranges::equal(held, read, [](const ThemeSummary& left, const ThemeSummary& right) {
    return qlm_proto::same_message(left, right);
  });
}

}  // namespace

// Subscribes before reading, so a change made between the two still brings a reload. If
// subscribing throws, nothing is read.
void ThemesListModel::start() {
  if (!subscription_.isConnected()) {
    subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  }
  reload();
}

void ThemesListModel::handle(const pb::Event& event) {
  if (reloadsOn(event) || saysEventsWereLost(event)) reloadSoon();
}

pb::ListThemesRequest ThemesListModel::listRequest() {
  pb::ListThemesRequest request;
  request.set_include_built_ins(true);
  request.set_include_users(true);
  return request;
}

bool ThemesListModel::reload() {
  const std::uint64_t number = ++asked_;
  const auto answer = core_.ask(listRequest(), onRefusal);
  if (!answer) return false;
  take(*answer, number);
  return true;
}

// Keeps at most one queued read under way and one owed. Five events during a read lead to a single
// further read, which starts after all five and so sees what they announced.
void ThemesListModel::reloadSoon() {
  if (!reads_) {
    reload();
    return;
  }
  if (isReading_) {
    readAgain_ = true;
    return;
  }
  isReading_ = true;
  const std::uint64_t number = ++asked_;
  const pb::Request request = core_.numbered(pb::envelope(listRequest()));
  // The work on the queue holds the core and its own copy of the request and touches no field of
  // the model; the fields change in the second function, once the answer is there.
  reads_->run(
      this,
      [&core = core_, request]() -> std::optional<pb::ListThemesResponse> {
        try {
          pb::Response response = core.call(request);
          if (response.status() != pb::Response::QLM_OK || !response.has_list_themes()) return std::nullopt;
          return std::move(*response.mutable_list_themes());
        } catch (const std::exception&) {
          // A throw becomes an empty answer, so the second function still runs and clears
          // isReading_; otherwise no later reload could start.
          return std::nullopt;
        }
      },
      [this, number](const std::optional<pb::ListThemesResponse>& answer) {
        isReading_ = false;
        // A read the library brought about is not the operator's: a failure waits for the next.
        if (answer) take(*answer, number);
        // isReading_ is already false here, or this call would merely note another read and never
        // start it. The exchange clears the note first, so one owed read doesn't repeat without
        // end.
        if (std::exchange(readAgain_, false)) reloadSoon();
      });
}

void ThemesListModel::take(const pb::ListThemesResponse& answer, std::uint64_t number) {
  // If read 4 is on the queue while reload asks as 5 and lands first, the late answer to 4 is
  // dropped and can't bring back the older list.
  if (number < taken_) return;
  taken_ = number;
  // Most library changes leave the list as it was; telling the rows then would build them again
  // and take down a menu the operator has open on one of them.
  if (!sameThemes(themes(), answer.themes())) themes = {answer.themes().begin(), answer.themes().end()};
  usersIncomplete = answer.users_incomplete();

  // An id not listed yet goes on waiting for a later answer. It is cleared before select runs, so
  // a take reached from inside that call finds nothing waiting.
  if (selectWhenListed_ != 0 && summary(selectWhenListed_)) {
    select(std::exchange(selectWhenListed_, 0));
  }
  if (selectedID() != 0 && !summary(selectedID())) selectedID = 0;
  std::vector<std::uint64_t> kept;
  for (const std::uint64_t id : gatheredExtra()) {
    // The selected theme is left out because gathered adds it by itself; keeping it here would
    // export it twice.
    if (summary(id) && id != selectedID()) kept.push_back(id);
  }
  gatheredExtra = std::move(kept);
  if (deleteArmedID() != 0 && !summary(deleteArmedID())) deleteArmedID = 0;
}

// The pointer leads into the held list, so it must not be kept past a reload, which may replace
// that list.
const ThemeSummary* ThemesListModel::summary(std::uint64_t theme) const {
  const auto& all = themes();
  const auto found = std::ranges::find(all, theme, &ThemeSummary::theme);
  return found == all.end() ? nullptr : &*found;
}

std::optional<QString> ThemesListModel::name(std::uint64_t theme) const {
  const ThemeSummary* found = summary(theme);
  return found ? std::optional(qs(found->name())) : std::nullopt;
}

// False for an unknown theme as well, so callers that must refuse those check summary too.
bool ThemesListModel::isBuiltIn(std::uint64_t theme) const {
  const ThemeSummary* found = summary(theme);
  return found && found->built_in();
}

// Gives a group for each of the kinds, in their order, even when it has no themes. Themes of other
// kinds appear in none.
std::vector<ThemeGroup> ThemesListModel::groups() const {
  std::vector<ThemeGroup> all;
  for (const pb::ThemeKind kind : kinds) {
    ThemeGroup group{.kind = kind, .heading = groupHeading(kind)};
    for (const ThemeSummary& theme : themes()) {
      if (theme.kind() == kind) group.themes.push_back(theme.theme());
    }
    all.push_back(std::move(group));
  }
  return all;
}

QString ThemesListModel::groupHeading(pb::ThemeKind kind) {
  return kind == pb::THEME_KIND_STAGE ? "Stage" : "Presentation";
}

QString ThemesListModel::newLabel(pb::ThemeKind kind) {
  return kind == pb::THEME_KIND_STAGE ? "Stage theme" : "Presentation theme";
}

// Known users win over the incomplete mark: one user shows its name, three show "3 places". The
// mark matters only when no user is listed, since "Not used yet" could then be untrue.
QString ThemesListModel::subtitle(const ThemeSummary& theme, bool usersIncomplete) {
  if (theme.built_in()) return builtInSubtitle;
  if (theme.users_size() == 1) return qs(theme.users(0).name());
  if (theme.users_size() > 1) return qformat("{} places", theme.users_size());
  return usersIncomplete ? incompleteSubtitle : unusedSubtitle;
}

// Empty means either that nothing blocks the delete or that the theme isn't listed, which is why
// armDelete checks summary first.
std::optional<QString> ThemesListModel::deleteBlockedReason(std::uint64_t theme) const {
  const ThemeSummary* found = summary(theme);
  if (!found) return std::nullopt;
  if (found->built_in()) return builtInDeleteReason;
  if (found->users_size() > 0) return "In use in " + subtitle(*found);
  if (usersIncomplete()) return incompleteDeleteReason;
  return std::nullopt;
}

QString ThemesListModel::deleteConfirmQuestion() const {
  return "Delete " + name(deleteArmedID()).value_or("this theme") + "?";
}

bool ThemesListModel::canDelete() const {
  return selectedID() != 0 && deleteArmedID() == 0 && !deleteBlockedReason(selectedID());
}

bool ThemesListModel::canExport(std::uint64_t theme) const {
  const ThemeSummary* found = summary(theme);
  return found && !found->built_in();
}

// Shared by select and noteOpen. A delete armed for another theme is disarmed, so the question
// can't outlive the selection it was asked about; one armed for this same theme stays.
void ThemesListModel::takeSelection(std::uint64_t theme) {
  selectedID.set(theme);
  clearGathered();
  if (deleteArmedID() != theme) deleteArmedID = 0;
  deleteRefusal = std::nullopt;
}

bool ThemesListModel::select(std::uint64_t theme) {
  if (!summary(theme)) return false;
  takeSelection(theme);
  if (openTheme) openTheme(theme);
  return true;
}

void ThemesListModel::noteOpen(std::uint64_t theme) {
  if (summary(theme)) {
    takeSelection(theme);
  } else {
    selectedID = 0;
  }
}

void ThemesListModel::requestRename(std::uint64_t theme) {
  if (!summary(theme) || isBuiltIn(theme)) return;
  if (selectedID() != theme) select(theme);
  renamePending = true;
}

void ThemesListModel::consumeRename() {
  if (renamePending()) renamePending = false;
}

// Compares after trimming, so " Gala " for a theme already called "Gala" makes no edit and returns
// false, as a blank name does. The reload at the end puts the new name in the list before
// returning, if that read succeeds.
bool ThemesListModel::rename(std::uint64_t theme, const QString& name) {
  const QString trimmed = name.trimmed();
  const ThemeSummary* found = summary(theme);
  if (!found || found->built_in() || trimmed.isEmpty() || trimmed == qs(found->name())) return false;
  pb::ApplyEditRequest edit;
  edit.mutable_document()->set_theme(theme);
  auto* set = edit.add_ops()->mutable_set_property();
  set->set_path("name");
  set->mutable_value()->set_string_value(utf8(trimmed));
  edit.set_label("Rename theme");
  if (!core_.ask(edit, onRefusal)) return false;
  reload();
  return true;
}

std::optional<std::uint64_t> ThemesListModel::make(pb::ThemeKind kind) {
  if (!isShownKind(kind)) return std::nullopt;
  pb::UpsertThemeRequest request;
  request.mutable_theme()->set_name(utf8(untitledName));
  request.mutable_theme()->set_kind(kind);
  const auto answer = core_.ask(request, onRefusal);
  if (!answer || answer->theme() == 0) return std::nullopt;
  // The list doesn't hold the new theme yet, so select would refuse it now. One id can wait at a
  // time: a second make or duplicate before the next answer takes the place of the first.
  selectWhenListed_ = answer->theme();
  return answer->theme();
}

std::optional<std::uint64_t> ThemesListModel::duplicate(std::uint64_t theme) {
  if (!summary(theme)) return std::nullopt;
  pb::DuplicateThemeRequest request;
  request.set_theme(theme);
  const auto answer = core_.ask(request, onRefusal);
  if (!answer || answer->theme() == 0) return std::nullopt;
  selectWhenListed_ = answer->theme();
  return answer->theme();
}

void ThemesListModel::armDelete(std::uint64_t theme) {
  if (!summary(theme) || deleteBlockedReason(theme)) return;
  deleteArmedID = theme;
  deleteRefusal = std::nullopt;
}

bool ThemesListModel::confirmDelete() {
  const std::uint64_t armed = deleteArmedID();
  if (armed == 0) return false;
  // Disarmed before asking, so a refused delete has to be armed again.
  deleteArmedID = 0;
  pb::DeleteThemeRequest request;
  request.set_theme(armed);
  std::optional<CommandRefusal> refusal;
  // The refusal is caught here for deleteRefusal instead of going to onRefusal, and its absence is
  // what counts as success.
  core_.ask(request, [&](const CommandRefusal& refused) { refusal = refused; });
  deleteRefusal = refusal ? std::optional(refusal->message) : std::nullopt;
  return !refusal;
}

// The selected theme comes first, then the extras in the order they were added. With 5 selected
// and 8 and 2 gathered the result is 5, 8, 2; if 5 is built in, it is 8, 2.
std::vector<std::uint64_t> ThemesListModel::gathered() const {
  std::vector<std::uint64_t> ids;
  const std::uint64_t selected = selectedID();
  if (selected != 0 && !isBuiltIn(selected)) ids.push_back(selected);
  ids.insert(ids.end(), gatheredExtra().begin(), gatheredExtra().end());
  return ids;
}

bool ThemesListModel::isGathered(std::uint64_t theme) const { return contains(gathered(), theme); }

// With nothing selected, the first theme becomes the selection, which also opens it. Toggling the
// selected theme leaves it gathered and still returns true.
bool ThemesListModel::toggleGathered(std::uint64_t theme) {
  if (!summary(theme) || isBuiltIn(theme)) return false;
  if (selectedID() == 0) return select(theme);
  if (selectedID() == theme) return true;
  gatheredExtra.update([&](std::vector<std::uint64_t>& extra) {
    // Zero erased means the theme wasn't gathered, so it is added; otherwise the erase was the
    // toggle.
    if (std::erase(extra, theme) == 0) extra.push_back(theme);
  });
  return true;
}

void ThemesListModel::clearGathered() {
  if (!gatheredExtra().empty()) gatheredExtra = {};
}

QString ThemesListModel::gatheredText() const { return qformat("{} selected", gathered().size()); }

QString ThemesListModel::exportGatheredTitle() const { return qformat("Export {} themes…", gathered().size()); }

void ThemesListModel::exportOne(std::uint64_t theme) const {
  if (canExport(theme) && exportThemes) exportThemes({theme});
}

// A selected built-in with no extras leaves the ids empty, and then nothing is exported.
void ThemesListModel::exportGathered() const {
  if (const auto ids = gathered(); !ids.empty() && exportThemes) exportThemes(ids);
}

}  // namespace qlm
