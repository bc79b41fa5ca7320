/*
 * Chooses the logo picture and passes it to the live engine. At opening, an old media logo is
 * carried over, the built-in logos are seeded and the drawn logo is looked up, in that order,
 * since each step may supply what the next one reads. Later changes go through load_logo, which
 * does the lookup and then waits for the engine.
 */
#include "core/qlm-ffi/dispatch/live/logo.h"

#include "core/qlm-base/format.h"
#include "core/qlm-base/log.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;
using namespace qlm_store;

LogoPicture picture_of(const LogoItem& logo) { return {MediaId{logo.id.value}, logo.dimensions}; }

// The null id when the file is gone or will not do.
LogoId import_from_catalogue(const Library& library, Db& db, MediaId media) {
  const CatalogueRows rows = catalogue_rows_in(db, {media});
  // An empty result is tested first, because at would throw for a media id with no row.
  if (rows.empty() || rows.at(media).item.status != MediaStatus::Ok) return {};
  const auto prepared = Logos::prepare(library.root() / rows.at(media).item.ref.path_hint);
  return prepared ? Logos(library, db).store(*prepared).id : LogoId{};
}

// Earlier releases kept the logo among the media.
void migrate_legacy_logo(const Library& library, Db& db) {
  Settings settings = SettingsStore(db).read().settings;
  if (!settings.logo_media) return;
  // A logo already chosen wins over the old one. The old setting is cleared even when the import
  // gives the null id, so a lost file is not tried at every start; a thrown error leaves it in
  // place for another attempt.
  if (!settings.logo) settings.logo = import_from_catalogue(library, db, settings.logo_media);
  settings.logo_media = {};
  SettingsStore(db).set(settings);
}

}  // namespace

std::optional<LogoPicture> open_logos(LiveDispatcher& core) {
  // Each step is worth trying even if the one before failed; it will be tried again at the next start.
  const auto attempt = [&](auto step) {
    try {
      step();
    } catch (const qlm_base::Error& error) {
      core.log().warn("logo", error.what());
    }
  };
  const auto db = core.db();
  Logos logos(core.library(), *db);
  std::optional<LogoItem> drawn;
  attempt([&] { migrate_legacy_logo(core.library(), *db); });
  attempt([&] { logos.seed_builtin(); });
  // If this step fails, drawn stays empty and the caller gets no picture.
  attempt([&] { drawn = logos.drawn_logo(SettingsStore(*db).read().settings.logo); });
  return drawn.transform(picture_of);
}

void load_logo(LiveDispatcher& core, LogoId logo) {
  // The database handle lives only inside this lambda, so it is released before the wait on the
  // live thread below.
  const std::optional<LogoItem> drawn = [&] {
    const auto db = core.db();
    const Logos logos(core.library(), *db);
    return logos.drawn_logo(logo ? logos.get(logo).id : logo);
  }();
  applied(core, command::LoadLogo{drawn.transform(picture_of)});
}

pb::Logo logo_to_proto(const Logos& store, const LogoItem& logo) {
  pb::Logo wire;
  wire.set_logo(logo.id.value);
  wire.set_name(logo.name);
  wire.set_path(qlm_base::display(store.path_of(logo)));
  wire.set_width(logo.dimensions.width);
  wire.set_height(logo.dimensions.height);
  wire.set_builtin(logo.builtin);
  return wire;
}

}  // namespace qlm_ffi
