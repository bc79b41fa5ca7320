// The theme panel: the built-in theme that unset values fall back on, the role tiles, where the
// theme is used, the folding sections with their summaries, and "Default for".
#include <algorithm>
#include <cmath>

#include "models/theme/theme_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// What the panel shows is worked out on request from the open theme, the floor, the list's
// summaries and the chosen sample; only the floor is kept between calls. A role tile reads the
// theme first and the floor second, so readFloor has to run for the theme's kind before an unset
// role can show a size, font or colour. The users and the defaults come from the list's summary of
// the open theme, which is why a changed default is followed by a reload. Choosing a tile can
// change the sample, and with it the canvas.
constexpr pb::TextRole rareRoleList[] = {pb::TEXT_ROLE_HEADER, pb::TEXT_ROLE_NOTES, pb::TEXT_ROLE_CLOCK,
                                         pb::TEXT_ROLE_NEXT_SLIDE};

}  // namespace

// The floor is kept while its kind matches the open theme's, so going from one stage theme to
// another asks the engine nothing. A list without a built-in of the kind, a refusal or an answer
// without a theme leaves the floor empty, and the next call tries again.
void ThemeEditorModel::readFloor() {
  if (!theme()) {
    floor = std::nullopt;
    return;
  }
  const pb::ThemeKind kind = theme()->kind();
  if (floor() && floor()->kind() == kind) return;
  const auto& listed = list.themes();
  const auto builtIn = std::ranges::find_if(listed, [&](const ThemeSummary& summary) {
    return summary.built_in() && summary.kind() == kind;
  });
  if (builtIn == listed.end()) {
    floor = std::nullopt;
    return;
  }
  pb::GetThemeRequest request;
  request.set_theme(builtIn->theme());
  const auto answer = core_.ask(request, quiet_);
  floor = answer && answer->has_theme() ? std::optional(answer->theme()) : std::nullopt;
}

// The groups reuse the samples' own role lists, so a role found in a group has a sample that shows
// it; selectTile relies on this to find one.
std::vector<std::pair<QString, std::vector<pb::TextRole>>> ThemeEditorModel::roleGroups(pb::ThemeKind kind) {
  if (kind == pb::THEME_KIND_STAGE) return {{"Stage screen", ThemeSamples::roles(ThemeSampleKind::stage)}};
  return {{"Song", ThemeSamples::roles(ThemeSampleKind::song)},
          {"Scripture", ThemeSamples::roles(ThemeSampleKind::scripture)},
          {"Lower third", ThemeSamples::roles(ThemeSampleKind::lowerThird)}};
}

// The rare roles count on a presentation theme only. A stage theme already has all four in its one
// group.
bool ThemeEditorModel::isTileRole(pb::TextRole role) const {
  if (!theme()) return false;
  for (const auto& [heading, roles] : roleGroups(theme()->kind())) {
    if (contains(roles, role)) return true;
  }
  return theme()->kind() == pb::THEME_KIND_PRESENTATION && contains(rareRoleList, role);
}

// A size is a fraction of the canvas height: 0.1 is 108 pixels of 1080, which reads as 81 points.
int ThemeEditorModel::points(float size) { return int(std::lround(size * 1080.0F * 0.75F)); }

ThemeRoleTile ThemeEditorModel::roleTile(pb::TextRole role) const {
  ThemeRoleTile tile{.role = role, .label = roleLabel(role), .detail = "Default"};
  const pb::RoleStyle* style = theme() ? statedRole(*theme(), role) : nullptr;
  // Taken before the fall to the floor, so a role the theme leaves out carries the floor's looks
  // and still reads "Default". When neither states the role, the tile keeps its initial values.
  tile.isSet = style != nullptr;
  if (!style && floor()) style = statedRole(*floor(), role);
  if (style) {
    tile.size = style->style().size();
    tile.family = qs(style->style().font().family());
    tile.colour = style->style().color();
  }
  if (tile.isSet) tile.detail = qformat("{} pt", points(tile.size));
  return tile;
}

std::vector<ThemeRoleTile> ThemeEditorModel::shownRoles() const {
  if (!theme()) return {};
  std::vector<ThemeRoleTile> tiles;
  for (const pb::TextRole role : ThemeSamples::roles(sampleKind())) tiles.push_back(roleTile(role));
  return tiles;
}

std::vector<ThemeRoleTile> ThemeEditorModel::rareRoles() const {
  if (!theme() || theme()->kind() != pb::THEME_KIND_PRESENTATION) return {};
  std::vector<ThemeRoleTile> tiles;
  for (const pb::TextRole role : rareRoleList) tiles.push_back(roleTile(role));
  return tiles;
}

// Item types give no line, since they are shown under "Default for" through isDefault.
std::optional<QString> ThemeEditorModel::userLine(const ThemeUser& user) {
  QString word;
  switch (user.kind()) {
    case ThemeUser::USER_KIND_ITEM_TYPE: return std::nullopt;
    case ThemeUser::USER_KIND_PLAYLIST: word = "Playlist"; break;
    case ThemeUser::USER_KIND_SONG: word = "Song"; break;
    case ThemeUser::USER_KIND_SHOW: word = "Show"; break;
    case ThemeUser::USER_KIND_OUTPUT: word = "Output"; break;
    default: word = "Item"; break;
  }
  return word + ": " + qs(user.name());
}

std::vector<QString> ThemeEditorModel::usedBy() const {
  const auto id = openID();
  const ThemeSummary* summary = id ? list.summary(*id) : nullptr;
  if (!summary) return {};
  std::vector<QString> lines;
  for (const ThemeUser& user : summary->users()) {
    if (auto line = userLine(user)) lines.push_back(std::move(*line));
  }
  return lines;
}

bool ThemeEditorModel::selectTile(pb::TextRole role) {
  if (!theme() || !isTileRole(role)) return false;
  // From the song sample, choosing the scripture body moves to the scripture sample. A rare role
  // is in none of a presentation theme's samples, so the sample stays as it is.
  if (!contains(ThemeSamples::roles(sampleKind()), role)) {
    for (const ThemeSampleKind kind : samples()) {
      if (contains(ThemeSamples::roles(kind), role)) {
        selectSample(kind);
        break;
      }
    }
  }
  // A role without a frame can still be selected for its panel. On that path, choosing the
  // selected role again answers true and leaves a nudge run going.
  if (frame(role)) return selectRole(role);
  if (selectedRole() == role) return true;
  endNudgeRun();
  assignSelectedRole(role);
  return true;
}

// The order here is the order of the rows. A stage theme has no "Default for", in step with
// canSetDefault, which refuses it.
std::vector<ThemeSection> ThemeEditorModel::sectionsFor(pb::ThemeKind kind) {
  using enum ThemeSection;
  if (kind == pb::THEME_KIND_STAGE) return {text, background, transitions, usedBy};
  return {text, background, slides, transitions, defaultFor, usedBy};
}

QString ThemeEditorModel::sectionTitle(ThemeSection section) {
  switch (section) {
    case ThemeSection::text: return "Text";
    case ThemeSection::background: return "Background";
    case ThemeSection::slides: return "Slides";
    case ThemeSection::transitions: return "Transitions";
    case ThemeSection::defaultFor: return "Default for";
    case ThemeSection::usedBy: return "Used by";
  }
  std::unreachable();
}

std::vector<ThemeSectionRow> ThemeEditorModel::sections() const {
  if (!theme()) return {};
  std::vector<ThemeSectionRow> rows;
  for (const ThemeSection section : sectionsFor(theme()->kind())) {
    rows.push_back({section, sectionTitle(section), sectionSummary(section), openSection() == section});
  }
  return rows;
}

QString ThemeEditorModel::defaultForName(pb::ItemKind kind) {
  switch (kind) {
    case pb::ITEM_KIND_SONG: return "Songs";
    case pb::ITEM_KIND_SCRIPTURE: return "Scripture";
    case pb::ITEM_KIND_MEDIA: return "Media";
    case pb::ITEM_KIND_SHOW: return "Shows";
    default: return {};
  }
}

QString ThemeEditorModel::sectionSummary(ThemeSection section) const {
  if (!theme()) return {};
  const QString dot = " · ";
  switch (section) {
    case ThemeSection::text: {
      const auto count = ThemeSamples::roles(sampleKind()).size();
      const QString roles = count == 1 ? "1 role" : qformat("{} roles", count);
      return isStage() ? roles : roles + dot + ThemeSamples::label(sampleKind());
    }
    case ThemeSection::background: {
      QStringList parts;
      // Media counts as chosen while no file is picked yet or one is only being tried, so the
      // summary can say "Media" before the theme does.
      const bool pending = backgroundMediaPending() || previewBackgroundMedia().has_value();
      const ThemeBackgroundKind kind = backgroundKind();
      parts << (pending || kind == ThemeBackgroundKind::media ? "Media"
                : kind == ThemeBackgroundKind::colour         ? "Colour"
                                                              : "None");
      // Dim is named over media only: a dim of 0.4 on a 16:9 theme reads "Media · 40% dim · 16:9".
      if ((pending || kind == ThemeBackgroundKind::media) && backgroundDim() > 0)
        parts << qformat("{}% dim", std::lround(backgroundDim() * 100));
      const auto [w, h] = aspect(*theme());
      parts << qformat("{}:{}", w, h);
      return parts.join(dot);
    }
    case ThemeSection::slides: {
      const auto split = slideSplit();
      if (!split) return {};
      QString text = split->max_lines() == 1 ? "1 line" : qformat("{} lines", split->max_lines());
      // Zero verses adds nothing: 2 lines and 0 verses reads "2 lines", while 4 lines and 2 verses
      // reads "4 lines · 2 verses".
      if (split->verses_per_slide() == 1) text += dot + "1 verse";
      if (split->verses_per_slide() > 1) text += dot + qformat("{} verses", split->verses_per_slide());
      return text;
    }
    case ThemeSection::transitions:
      return effectName(transition(TransitionMoment::words).kind()) + dot +
             effectName(transition(TransitionMoment::background).kind());
    case ThemeSection::defaultFor: {
      QStringList names;
      for (const pb::ItemKind kind : defaultForKinds) {
        if (isDefault(kind)) names << defaultForName(kind);
      }
      return names.isEmpty() ? "Nothing" : names.join(", ");
    }
    case ThemeSection::usedBy: {
      // Counted from the lines shown, so a theme that is only the default for songs reads "Nothing
      // yet".
      const auto count = usedBy().size();
      if (count == 0) return "Nothing yet";
      return count == 1 ? "1 place" : qformat("{} places", count);
    }
  }
  std::unreachable();
}

// Opening a section folds the one that was open, because openSection holds a single value.
// Whenever Background is not the section left open, its picker is cancelled, so a background being
// tried does not outlast its section.
void ThemeEditorModel::toggleSection(ThemeSection section) {
  openSection = openSection() == section ? std::nullopt : std::optional(section);
  if (openSection() != ThemeSection::transitions) openTransition = std::nullopt;
  if (openSection() != ThemeSection::background) closeBackgroundPicker(true);
}

bool ThemeEditorModel::canSetDefault() const {
  return theme() && theme()->kind() == pb::THEME_KIND_PRESENTATION && !list.isBuiltIn(theme()->id());
}

// The summary lists an item type among the theme's users with the item kind's number as its id. A
// theme missing from the list is the default for nothing.
bool ThemeEditorModel::isDefault(pb::ItemKind kind) const {
  const auto id = openID();
  const ThemeSummary* summary = id ? list.summary(*id) : nullptr;
  if (!summary) return false;
  return std::ranges::any_of(summary->users(), [&](const ThemeUser& user) {
    return user.kind() == ThemeUser::USER_KIND_ITEM_TYPE && user.id() == std::uint64_t(kind);
  });
}

bool ThemeEditorModel::setDefault(pb::ItemKind kind, bool makeDefault) {
  if (!canSetDefault() || isDefault(kind) == makeDefault) return false;
  pb::SetItemTypeThemeRequest request;
  request.set_item_kind(kind);
  // Theme 0 takes the default away. The check above lets that through only when this theme holds
  // the default, so another theme's is not cleared by mistake.
  request.set_theme(makeDefault ? theme()->id() : 0);
  if (!core_.ask(request, onRefusal)) return false;
  // isDefault reads the list's summaries, which still hold the old users until they are read
  // again.
  list.reload();
  return true;
}

}  // namespace qlm
