/*
 * Lays out the Listen settings as two cards, one for listening itself and one for where speech is
 * recognised, and wraps them as a pane for the settings window. Rows share one builder, and the
 * microphone and quotes pickers come from the panel, so both places act on the same model values.
 * Text and visibility are read from the model through closures. Removing the speech files takes
 * two steps held in the model: the menu asks, a row then appears to confirm or cancel, and closing
 * the pane cancels.
 */
#include "app/listen/listen_settings_section.h"

#include "app/kit/kit.h"
#include "app/listen/listen_blocks.h"
#include "app/listen/listen_panel.h"
#include "app/settings/settings_rows.h"
#include "models/listen/listen_model.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int pickerWidth = 220;

// Both parts are values that can be read again, so a subtitle can change its words and its colour
// while the row stands. Plain text also fits, as the cloud row shows, and without a second value
// it keeps the quiet colour.
struct Subtitle {
  Value<QString> text;
  Value<bool> isAttention = false;
};

// The row's identifier is `name` followed by "-row", which the settings search leads to.
View settingsRow(const QString& name, const QString& title, std::optional<Subtitle> subtitle, QWidget* trailing) {
  // The suffix keeps the row apart from the control inside it, which often carries the plain name:
  // listen-settings-cloud is the toggle and listen-settings-cloud-row its row.
  const QString identifier = name + "-row";
  // Without a subtitle an empty view takes the second place in the column. The colour closure
  // copies the attention value out, since `subtitle` is a parameter and is gone once the row has
  // been built.
  const View second = subtitle ? View(text(subtitle->text, 11,
                                           [attention = subtitle->isAttention] {
                                             return attention() ? DrawerStyle::attention : DrawerStyle::tertiary;
                                           })
                                          .wrap()
                                          .id(identifier + "-subtitle"))
                                : View();
  const auto line = row({.spacing = 12, .padding = {12, 4}},
                        column({.spacing = 1}, text(title, 12.5, DrawerStyle::secondary), second).expandX(),
                        spacer(8), trailing)
                        .minHeight(44);
  return settingsHighlight(name, line).label(title);
}

View whatItDoes(ListenModel& listen) {
  // The way to the system's microphone settings needs both conditions: a desktop that has such a
  // privacy page, and a model that currently wants it shown. It sits below the microphone row with
  // no divider between them, so it reads as part of that row.
  const auto privacy = row({.padding = {12, 0, 12, 8}}, spacer(),
                           button(worded(ListenModel::openPrivacyTitle), [&listen] { listen.openMicrophoneSettings(); })
                               .id("listen-settings-privacy"))
                           .visible([&listen] { return desktopHasMicrophonePrivacy && listen.showsMicrophoneSettings(); });
  // The switch uses the same rule as the one in the panel, enabled or paused, so the two agree
  // during a pause. A change to the rule has to be made in both places.
  return settingsCard(
      {settingsRow("listen-settings", ListenModel::listenTitle,
                   Subtitle{[&listen] { return listen.settingsStatus().text; },
                            [&listen] { return listen.settingsStatus().isAttention; }},
                   toggle([&listen] { return listen.isEnabled() || listen.isPaused(); },
                          [&listen](bool on) { listen.setListening(on); })
                       .label(ListenModel::listenTitle)
                       .id("listen-settings-switch")),
       settingsDivider(),
       settingsRow("listen-settings-microphone", ListenModel::microphoneTitle, std::nullopt,
                   listenSourcePicker(listen).maxWidth(pickerWidth)),
       privacy, settingsDivider(),
       settingsRow("listen-settings-quotes", ListenModel::quotesTitle,
                   Subtitle{[&listen] { return ListenModel::sensitivityNote(listen.sensitivity()); }},
                   listenQuotesPicker(listen).maxWidth(pickerWidth))});
}

// At most one of the three controls shows, in a fixed order: cancel, then download, then the menu.
// Each later condition repeats the earlier ones negated, so if a download can be cancelled while
// the model also offers one, only cancel appears. When none applies the place stays empty.
View speechFilesControl(ListenModel& listen) {
  return column(button(ListenModel::cancelTitle, [&listen] { listen.cancelDownload(); })
                    .visible([&listen] { return listen.canCancelDownload(); })
                    .id("listen-settings-files-cancel"),
                button(ListenModel::downloadTitle, [&listen] { listen.downloadSpeechFiles(); })
                    .visible([&listen] { return !listen.canCancelDownload() && listen.showsSpeechFilesDownload(); })
                    .id("listen-settings-files-download"),
                settingsMoreMenu(ListenModel::offlineSpeechTitle, "listen-settings-files-more",
                                 [&listen] {
                                   // The entry only asks: it puts the model into its confirming
                                   // state, and the files are not removed until the confirm row is
                                   // answered. The title is read each time the menu's items are
                                   // made.
                                   return MenuItems{{.title = listen.removeSpeechFilesTitle(),
                                                     .run = [&listen] { listen.askRemoveSpeechFiles(); },
                                                     .id = "listen-settings-files-remove",
                                                     .isDestructive = true}};
                                 })
                    .visible([&listen] {
                      return !listen.canCancelDownload() && !listen.showsSpeechFilesDownload() &&
                             listen.showsSpeechFilesMenu();
                    }));
}

View whereItHears(ListenModel& listen) {
  // Shared by the cloud time row and the divider above it, so that they come and go together and
  // no two dividers are left touching.
  const auto hasCloudTime = [&listen] { return listen.cloudTimeText().has_value(); };
  const auto confirming = [&listen] { return listen.isConfirmingRemove(); };
  // The problem line uses one function for both its text and its visibility, so it cannot show
  // empty. It stands directly under the speech files row, before the divider of the confirm row.
  return settingsCard(
      {settingsRow("listen-settings-cloud", ListenModel::cloudTitle, Subtitle{ListenModel::cloudNote},
                   toggle(listen.isCloudOn, [&listen](bool on) { std::ignore = listen.setCloud(on); })
                       .label(ListenModel::cloudTitle)
                       .id("listen-settings-cloud")),
       settingsDivider().visible(hasCloudTime),
       settingsRow("listen-settings-cloud-time", ListenModel::cloudTimeTitle, std::nullopt,
                   text([&listen] { return listen.cloudTimeText().value_or(QString()); }, 12.5, DrawerStyle::primary,
                        Weight::semibold)
                       .id("listen-settings-cloud-time"))
           .visible(hasCloudTime),
       settingsDivider(),
       settingsRow("listen-settings-files", ListenModel::offlineSpeechTitle,
                   Subtitle{[&listen] { return listen.offlineSpeechNote(); }}, speechFilesControl(listen)),
       text([&listen] { return speechFilesProblem(listen); }, 11, DrawerStyle::attention)
           .wrap()
           .padding({12, 0, 12, 8})
           .visible([&listen] { return !speechFilesProblem(listen).isEmpty(); })
           .id("listen-settings-files-problem"),
       settingsDivider().visible(confirming),
       when(confirming, [&listen] {
         // Built only while the model is confirming. Both answers go to the model, and the row
         // leaves when `isConfirmingRemove` turns false, not by the click itself.
         return settingsConfirmRow({.line = ListenModel::removeSpeechFilesConfirm,
                                    .confirmTitle = ListenModel::removeTitle,
                                    .cancelTitle = ListenModel::cancelTitle,
                                    .identifier = "listen-settings-files-confirm",
                                    .confirmIdentifier = "listen-settings-files-remove-confirm",
                                    .confirm = [&listen] { listen.confirmRemoveSpeechFiles(); },
                                    .cancel = [&listen] { listen.cancelRemoveSpeechFiles(); }});
       })});
}

}  // namespace

View listenSettingsSection(ListenModel& listen) {
  return column({.spacing = 14, .align = Align::fill}, whatItDoes(listen), whereItHears(listen))
      .expandX()
      .onShown([&listen](bool shown) {
        // Lists the inputs on each showing, as the panel does, because the microphone picker here
        // draws on the same list.
        if (shown) listen.listInputs();
      })
      .id("listen-settings");
}

// The blocks are built when the closure is called, not here, and each call makes new widgets.
// Cancelling on close keeps a removal that was asked for but not answered from still waiting when
// the pane is opened again. The model is held by reference and must outlive the returned content.
SettingsPaneContent listenPane(ListenModel& listen) {
  return {.pane = SettingsPane::listen,
          .blocks = [&listen] {
            return std::vector<QWidget*>{settingsPaneHeading(ListenModel::listenTitle), listenSettingsSection(listen)};
          },
          .onClosed = [&listen] { listen.cancelRemoveSpeechFiles(); }};
}

}  // namespace qlm
