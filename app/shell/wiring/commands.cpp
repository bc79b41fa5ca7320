// The keys of the console, and what the command palette finds and does.
#include "app/commands/command_bar.h"
#include "app/commands/command_palette_view.h"
#include "app/commands/keyboard_surface.h"
#include "app/commands/stage_message_chip.h"
#include "app/service/service_list_view_controller.h"
#include "app/shell/selection/selection_follower.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/commands/command_palette_model.h"
#include "models/commands/held_commands.h"
#include "models/library/library_view_model.h"
#include "models/live/live_model.h"
#include "models/outputs/wall_controls.h"
#include "models/preview/preview_panes_model.h"
#include "models/scripture/deck/scripture_deck_model.h"
#include "models/service/row_texts.h"

namespace qlm::wiring {
namespace {

// Songs come by two ways: a typed query goes to searchOnce with songsFound, and browsing goes to
// listOnce with songsBrowsed.
constexpr std::uint32_t songsFound = 6;
constexpr std::uint32_t songsBrowsed = 12;

// Carries out what was chosen in the palette.
struct PaletteActor {
  // std::visit calls the overload that fits the chosen action, so a new alternative in
  // Palette::Action needs an overload here before this compiles. app has to stay declared before
  // live, because members are initialised in that order and live is read out of app.
  Application& app;
  LiveModel& live = *app.models.live;

  void operator()(QlmCommand command) const { app.models.keyboard->router.perform(command); }
  void operator()(const Palette::GoToCue& cue) const {
    // The cue's index was taken when the palette listed the playlist. If the playlist has no item
    // at that index by now, the choice does nothing.
    if (live.playlist.item(cue.itemIndex)) live.selection.select({cue.itemIndex});
  }
  void operator()(const Palette::OpenSong& open) const { app.panes.selection->openSong(open.song); }
  void operator()(const Palette::AddSong& add) const { live.editor.addSong(add.song); }
  void operator()(const Palette::FireScripture& fire) const {
    app.models.scriptureDeck->fire(fire.reference);
  }
  void operator()(const Palette::PreviewScripture& verse) const {
    app.models.panes->select(Preview::Words{verse.label, verse.text});
  }
  void operator()(const Palette::AddScripture& add) const { live.editor.addScripture(add.reference); }
  void operator()(const Palette::OpenSettings& open) const {
    app.panes.settings->open({open.entry.pane, open.entry.target});
  }
  void operator()(Palette::StageMessage) const { app.models.palette->openStage(); }
  void operator()(Palette::RescanLibrary) const {
    // Runs the callback that the window's menu holds, so menu and palette start the same rescan.
    // mountLibrary fills it; while it is unset the action does nothing.
    if (const auto& rescan = app.window().menu.onRescanLibrary) rescan();
  }
  void operator()(Palette::OpenThemes) const {
    if (const auto& themes = app.window().menu.onOpenThemes) themes();
  }
  void operator()(Palette::OpenAssistant) const {
    if (const auto& assistant = app.window().menu.onOpenAssistant) assistant();
  }
};

// A cue carries the item's own itemIndex and not its place in cueRows(), because GoToCue finds the
// item again through playlist.item().
std::vector<Palette::Cue> cuesOf(const OpenPlaylist& playlist) {
  std::vector<Palette::Cue> cues;
  for (const ServiceItem& item : playlist.cueRows()) {
    cues.push_back({item->displayTitle(), ServiceRowText::metaText(*item, std::nullopt), item->itemIndex});
  }
  return cues;
}

std::vector<Palette::SongHit> hitsOf(const std::vector<LibraryRow>& rows) {
  std::vector<Palette::SongHit> hits;
  for (const LibraryRow& row : rows) hits.push_back({row.song, row.title, row.subtitle});
  return hits;
}

// Turns one lookup into a passage whose verses can be chosen singly. A lookup of verses 16 to 17
// gives two entries, one with from_verse and to_verse both 16, the other with both 17. The
// reference is copied from the lookup first, so its other fields carry over, and the chapter comes
// from the row, so a verse keeps its own chapter.
Palette::Passage passageOf(const ScriptureLookup& lookup) {
  Palette::Passage passage{.reference = lookup.reference};
  for (const ScriptureVerseRow& row : lookup.verses) {
    pb::ScriptureRef verse = lookup.reference;
    verse.set_chapter(row.chapter);
    verse.set_from_verse(row.verse);
    verse.set_to_verse(row.verse);
    passage.verses.push_back({row.reference(), row.text, std::move(verse)});
  }
  // The title comes from the first verse. With no verses, or a first row without a book name, it
  // keeps its default.
  if (!lookup.verses.empty() && !lookup.verses.front().bookName.isEmpty())
    passage.title = lookup.verses.front().chapterTitle();
  return passage;
}

// The callbacks are kept after this function returns. Their [&] captures of live and library refer
// to the models themselves and not to locals, so the models must live as long as the palette can
// call them.
void connectPalette(Application& app, CommandPaletteModel& palette) {
  LiveModel& live = *app.models.live;
  LibraryViewModel& library = *app.models.library;
  palette.sources.cues = [&] { return cuesOf(live.playlist); };
  palette.sources.playlistName = [&] { return live.catalogue.currentPlaylistName(); };
  palette.sources.songs = [&](const QString& query) { return hitsOf(library.searchOnce(query, songsFound)); };
  palette.sources.browseSongs = [&] { return hitsOf(library.listOnce(songsBrowsed)); };
  palette.sources.scripture = [&](const QString& query) {
    // transform runs passageOf only when the lookup found something; an empty answer stays empty.
    return app.models.scriptureDeck->lookUpOnce(query).transform(passageOf);
  };
  palette.sources.isRescanning = [&] { return app.window().menu.isRescanning(); };
  palette.isOn = [&](QlmCommand command) { return isCommandHeld(live.state, command); };
  palette.onAction = [&](const Palette::Action& action) { std::visit(PaletteActor{app}, action); };
  // Binds the address of the transport, so a stage message goes through the live model's own
  // transport and not through a copy.
  palette.stage.sendStage = std::bind_front(&LiveTransport::sendStageMessage, &live.transport);
  palette.stage.clearStage = [&] { return live.transport.clearStageMessage(); };
  palette.stage.stageMessage = [&] { return live.state.stageMessage(); };
}

// Whatever is open or armed takes Escape before it can clear the screens.
bool takeEscape(Application& app) {
  CommandPaletteModel& palette = *app.models.palette;
  // One press undoes one thing. An open palette closes and leaves an armed wall as it is; with the
  // palette closed, the overlays are asked only if disarm() returned false. A false result tells
  // the router that nothing here took the key.
  if (!palette.isOpen()) return app.models.wall->disarm() || app.window().overlays.takeEscape();
  palette.close();
  return true;
}

void connectKeys(Application& app, KeyRouter& router) {
  OverlayHost& overlays = app.window().overlays;
  PlaylistBand& band = app.panes.serviceList->band;
  router.onEscape = [&] { return takeEscape(app); };
  router.onCommandBarFocus = [&] { app.models.palette->toggle(); };
  router.onOutputsDrawer = [&] { overlays.toggle(ConsoleOverlay::outputs); };
  router.onSwitchPlaylist = [&] {
    // The switcher stays shut while an overlay covers the console.
    if (!overlays.isConsoleCovered()) band.openSwitcher();
  };
  router.onNewPlaylist = [&] { band.newPlaylist(); };
  router.onAnnouncementStopped = [&] { app.models.live->transport.noteAnnouncementStopped(); };
}

}  // namespace

// buildLive fills app.reportRefusal, so it has to run before this. The refusal handler is set
// before the keyboard starts. The palette is only created here and gets its sources in
// mountCommands, but it must exist before mountListen, which adds settings rows to it.
void buildCommands(Application& app) {
  auto* keyboard = app.models.keyboard = app.own<KeyboardSurface>(app.core);
  keyboard->router.onRefusal = app.reportRefusal;
  app.start(keyboard, "keyboard surface did not start");
  app.models.palette = app.own<CommandPaletteModel>();
}

// Needs the live and library models and the service list to exist, since they are dereferenced
// while connecting. The settings, the selection and the scripture deck are looked up only when an
// action or a query needs them.
void mountCommands(Application& app) {
  CommandPaletteModel& palette = *app.models.palette;
  connectKeys(app, app.models.keyboard->router);
  connectPalette(app, palette);
  attachCommandPalette(app.window().widget(), palette);
  app.window().mount(ConsoleSlot::commandBar, commandBar([&] { palette.toggle(); }));
  app.panes.serviceList->setChips(stageMessageChip(*app.models.live, [&] { palette.openStage(); }));
}

}  // namespace qlm::wiring
