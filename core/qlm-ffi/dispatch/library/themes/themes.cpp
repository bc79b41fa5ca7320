/*
 * Answers the theme requests: listing, reading, writing, deleting, resolving a document's style
 * and setting the default of an item kind. Built-in themes live in code and stored ones in the
 * library, so reads look for a built-in first and deletion turns one away. Listing and deletion
 * both take a fresh census of users, which needs the outputs from the live side as well as the
 * library and its unsaved edits. A changed default is stored first, then announced, and then
 * everything is resolved again.
 */
#include "core/qlm-ffi/dispatch/library/themes/themes.h"

#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/library/themes/show_style.h"
#include "core/qlm-ffi/dispatch/library/themes/theme_users.h"
#include "core/qlm-ffi/dispatch/library/writers.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/resolver.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_store::Db;

// Outputs belong to the live side, so this asks it and uses its reply rather than reading the
// library.
std::vector<Output> configured_outputs(LiveDispatcher& core) {
  return ask_live<qlm_live::reply::Outputs>(core, qlm_live::command::ListOutputs{}).outputs;
}

pb::ListThemesResponse::ThemeSummary& add_summary(pb::ListThemesResponse& answer, ThemeId id,
                                                  const std::string& name, pb::ThemeKind kind) {
  auto& summary = *answer.add_themes();
  summary.set_theme(id.value);
  summary.set_name(name);
  summary.set_kind(kind);
  return summary;
}

void add_users(LiveDispatcher& core, pb::ListThemesResponse& answer) {
  const std::vector<Output> outputs = configured_outputs(core);
  const qlm_store::Unsaved unsaved = core.unsaved();
  // The database handle lasts only for this statement; the census keeps its own copies and needs
  // no handle afterwards.
  const ThemeUsers census(core.library(), *core.db(), unsaved, outputs);
  // When this is set, an empty user list does not prove that a theme is unused.
  answer.set_users_incomplete(!census.unreadable().empty());
  for (auto& summary : *answer.mutable_themes()) {
    // Built-in themes are listed without users, even if something names one.
    if (summary.built_in()) continue;
    const auto users = census.of(ThemeId{summary.theme()});
    summary.mutable_users()->Add(users.begin(), users.end());
  }
}

pb::ListThemesResponse list_themes(LiveDispatcher& core, const pb::ListThemesRequest& request) {
  pb::ListThemesResponse answer;
  if (request.include_built_ins()) {
    for (const Theme* theme : {&Theme::default_presentation(), &Theme::default_stage()}) {
      add_summary(answer, theme->id, theme->name, qlm_proto::to_wire(theme->kind)).set_built_in(true);
    }
  }
  // A theme that will not read goes into the answer's failures, and the rest are still listed.
  read_each<pb::ThemeDocument>(
      core.library(), *core.db(), *answer.mutable_failures(),
      [&](ThemeId id, const pb::Theme& theme) { add_summary(answer, id, theme.name(), theme.kind()); });
  // Has to come last, because it fills in the summaries that are already in the answer.
  if (request.include_users()) add_users(core, answer);
  return answer;
}

pb::GetThemeResponse get_theme(LiveDispatcher& core, const pb::GetThemeRequest& request) {
  auto [theme, revision] = theme_as_shown(core, named_id<ThemeId>(request.theme()));
  pb::GetThemeResponse answer;
  *answer.mutable_theme() = std::move(theme);
  answer.set_revision(revision);
  return answer;
}

pb::UpsertThemeResponse upsert_theme(LiveDispatcher& core, const pb::UpsertThemeRequest& request) {
  if (!request.has_theme()) throw CommandError::invalid_arg("UpsertTheme carries no theme");
  const ThemeId id = write_theme(core, request.theme());
  auto answer = touching<pb::UpsertThemeResponse>(id);
  answer.set_theme(id.value);
  return answer;
}

pb::DeleteThemeResponse delete_theme(LiveDispatcher& core, const pb::DeleteThemeRequest& request) {
  const auto id = named_id<ThemeId>(request.theme());
  // Runs before the outputs are asked for, so a built-in theme is refused without any further
  // work.
  read_only_if_built_in(qlm_store::key_of(id));
  const std::vector<Output> outputs = configured_outputs(core);
  // The census is taken inside the callback, with the database and unsaved edits that the deletion
  // itself hands over, so an unsaved use of the theme counts too.
  delete_document<pb::ThemeDocument>(core, id, [&](Db& db, const qlm_store::Unsaved& unsaved) {
    const ThemeUsers census(core.library(), db, unsaved, outputs);
    // Known users come first because they give the more useful refusal.
    if (!census.of(id).empty()) throw in_use_refusal(id, census.of(id));
    // Nothing is known to use the theme, but whatever would not read might, so its error stops the
    // deletion.
    if (!census.unreadable().empty()) throw census.unreadable().front();
  });
  return touching<pb::DeleteThemeResponse>(id);
}

// A presentation theme that states every key.
Theme as_theme(const ResolvedTheme& resolved, ThemeId id) {
  Theme theme{
      .id = id,
      .canvas = resolved.canvas,
      .background = resolved.background,
      .background_dim = resolved.background_dim,
      .slide_split = resolved.slide_split,
      .transition = resolved.transition,
      .background_transition = resolved.background_transition,
      .next_item_transition = resolved.next_item_transition,
      .stage_elements = resolved.stage_elements,
      .stage_idle_elements = resolved.stage_idle_elements,
  };
  // Roles are kept in a map here, so each one is copied in by name; leaving one out would make the
  // theme silent about it.
  for (const TextRole role : all_text_roles) theme.roles.emplace(role, resolved.roles[role]);
  return theme;
}

qlm_store::DocumentStyle style_of(LiveDispatcher& core, qlm_store::DocumentKey document) {
  const LibraryView view(core);
  try {
    return view.resolver.document_style(document);
  } catch (const qlm_store::StoreError&) {
    // Must always throw, since nothing is returned after it. It gets the document's key so that it
    // can report a show that will not read in its own way.
    rethrow_unreadable_show(core.library(), *view.db, document);
  }
}

pb::ResolveThemeResponse resolve_theme(LiveDispatcher& core, const pb::ResolveThemeRequest& request) {
  const auto [theme, rows, contributors] = style_of(core, document_key(request, "ResolveTheme"));
  // The merged theme has no id of its own, so it takes that of the last contributor: 4 then 9
  // gives 9. With no contributors it takes the default presentation theme's.
  const ThemeId deepest = contributors.empty() ? default_presentation_theme_id : contributors.back();

  pb::ResolveThemeResponse answer;
  *answer.mutable_resolved() = qlm_proto::to_wire(as_theme(theme, deepest));
  for (const ThemeId id : contributors) answer.add_contributing_ids(id.value);
  // The rows are optional; without them the style field stays absent.
  if (rows) *answer.mutable_style() = show_style(rows->deck, rows->slides);
  return answer;
}

void refuse_as_default(const qlm_store::Library& library, Db& db, ThemeId id) {
  if (const Theme* built_in = Theme::builtin_with_id(id)) {
    throw CommandError::invalid_arg(fmt::format(
        "theme {} is the built-in \"{}\", which every kind already starts from; send 0 for no default", id,
        built_in->name));
  }
  // Only a stored theme gets this far, so its kind is read from the library.
  if (qlm_store::Themes::get(library.root(), db, id).payload().kind() == pb::THEME_KIND_STAGE) {
    throw CommandError::invalid_arg(
        fmt::format("theme {} is a stage theme; an item kind's default is a presentation theme", id));
  }
}

// Answers the default that the kind had before.
ThemeId exchange_default(LiveDispatcher& core, const ItemTypeSlot& slot, ThemeId theme) {
  const auto db = core.db();
  // Checked before the settings are read or written, so a refused theme leaves the old default
  // standing. Zero skips the check because it clears the default.
  if (theme) refuse_as_default(core.library(), *db, theme);
  qlm_store::SettingsStore store(*db);
  qlm_store::Settings settings = store.get();
  const ThemeId previous = std::exchange(settings.item_type_themes.*slot.theme, theme);
  // Choosing the present default again writes nothing.
  if (previous != theme) store.set(settings);
  return previous;
}

pb::SetItemTypeThemeResponse set_item_type_theme(LiveDispatcher& core,
                                                 const pb::SetItemTypeThemeRequest& request) {
  // Looks the slot up by its kind, so the shared table alone decides which kinds can have a
  // default.
  const auto slot = std::ranges::find(item_type_slots, request.item_kind(), &ItemTypeSlot::kind);
  if (slot == item_type_slots.end()) {
    throw CommandError::invalid_arg(
        fmt::format("item_kind {} holds no default theme; Song, Scripture, Show and Media do",
                    std::to_underlying(request.item_kind())));
  }
  const ThemeId theme{request.theme()};
  const ThemeId previous = exchange_default(core, *slot, theme);
  // Nothing changed, so there is no event and no resolving again.
  if (previous == theme) return {};

  // The users of both themes have changed, so both are announced, except for 0, which is no theme.
  // Going from 5 to 7 names 5 and 7; going from none to 7 names only 7.
  std::vector changed{previous.value, theme.value};
  std::erase(changed, 0);
  core.store_events()->library_changed(qlm_store::LibraryKind::Theme, changed);
  // Items that state no theme of their own may look different under the new default. The setting
  // is already stored, so they resolve against it.
  resolve_again_everywhere(core);
  return {};
}

}  // namespace

Shown<pb::ThemeDocument> theme_as_shown(LiveDispatcher& core, ThemeId id) {
  if (const Theme* built_in = Theme::builtin_with_id(id)) {
    // The body comes from code, while the revision is still asked for under the theme's key, so
    // callers get the same pair as for a stored theme.
    return {qlm_proto::to_wire(*built_in), for_read(core, qlm_store::key_of(id)).revision};
  }
  return as_shown<pb::ThemeDocument>(core, id);
}

void add_theme_routes(Router& router) {
  router.add(list_themes);
  router.add(get_theme);
  router.add(upsert_theme);
  router.add(delete_theme);
  router.add(resolve_theme);
  router.add(set_item_type_theme);
}

}  // namespace qlm_ffi
