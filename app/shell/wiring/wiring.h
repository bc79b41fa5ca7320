// How each feature joins the application, one file to a feature. `build…` makes and starts its
// models; once all of those and the window exist, `mount…` puts its panes in their slots and
// installs its hooks. application.cpp gives the order.
#pragma once

#include <cstdint>

#include "app/shell/application.h"

namespace qlm::wiring {

void buildLive(Application& app);
void buildOutputs(Application& app);
void buildMedia(Application& app);
void buildPreview(Application& app);
void buildSong(Application& app);
void buildLibrary(Application& app);
void buildScripture(Application& app);
void buildTranslations(Application& app);
void buildEditor(Application& app);
void buildCommands(Application& app);
void buildTheme(Application& app);
void buildCollections(Application& app);
void buildOnboarding(Application& app);
void buildPhones(Application& app);
// After the phones, whose notice it shares.
void buildChurchSync(Application& app);
void buildAssistant(Application& app);
void buildListen(Application& app);
void buildUpdates(Application& app);

// Before the panes, which report their selections to what it makes; and after them.
void buildSelection(Application& app);
void connectSelection(Application& app);

void mountService(Application& app);
void mountPreview(Application& app);
void mountOutputs(Application& app);
void mountLibrary(Application& app);
void mountScripture(Application& app);
void mountTranslations(Application& app);
void mountEditor(Application& app);
void mountSong(Application& app);
void mountShow(Application& app);
void mountNavigator(Application& app);
void mountCommands(Application& app);
void mountTheme(Application& app);
void mountCollections(Application& app);
void mountOnboarding(Application& app);
void mountPhones(Application& app);
void mountAssistant(Application& app);
void mountChurchSync(Application& app);
void mountListen(Application& app);
void mountUpdates(Application& app);

// The quit road of updating: stages and hands off the release chosen to install at quit.
void installUpdateAtQuit(Application& app);
// Tells a waiting hand-off that this version is up, once the window shows.
void confirmUpdateLaunch();

// Opens the theme editor on a theme, or on the list alone for 0. Answers whether it is showing.
bool openThemeEditor(Application& app, std::uint64_t theme);

// Once the panes at both ends are mounted.
void connectLibraryPreviews(Application& app);
void connectLibraryActions(Application& app);
void connectTheme(Application& app);

// What the engine is asked to do once everything listens.
void beginLaunchWork(Application& app);

}  // namespace qlm::wiring
